// The terminal front end: raw mode and its restoring on every way out and every stop, drawing,
// reading keys.
#include "platform/terminal/terminal_frontend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "platform/terminal/terminal_input.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

// Alternate screen, cursor hidden, autowrap off (so column 80 of row 25 never scrolls), cleared.
constexpr char kEnterSequence[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
// Autowrap and cursor back, alternate screen left. Written from signal handlers too.
constexpr char kRestoreSequence[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr int kCtrlC = 3;
constexpr auto kEscapeWait = std::chrono::milliseconds(50);

// Signals that end the program (every one whose default action does): the terminal is put back
// first.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGSEGV,   SIGABRT, SIGBUS,  SIGFPE,
                                  SIGILL,  SIGQUIT, SIGTRAP, SIGSYS,    SIGXCPU, SIGXFSZ, SIGPIPE,
                                  SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};
constexpr int kEndingCount = static_cast<int>(std::size(kEndingSignals));
// Signals that stop the program: the terminal is the shell's while it is stopped.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int kStopCount = static_cast<int>(std::size(kStopSignals));

// What the signal handlers need; only one TerminalFrontend is alive at a time.
struct TerminalState {
  termios saved{};
  termios raw{};
  volatile sig_atomic_t active = 0;  // the terminal is in the program's modes and screen
  volatile sig_atomic_t given = 0;   // handed back for a stop, to be taken again on a continue
  volatile sig_atomic_t redraw = 0;  // resized or continued: check the size, then draw all anew
  int wakeRead = -1;                 // a self-pipe, so a resize or a continue wakes a blocked poll
  int wakeWrite = -1;
  struct sigaction previous[kEndingCount];
  bool installed[kEndingCount] = {};
  struct sigaction previousStop[kStopCount];
  bool installedStop[kStopCount] = {};
  struct sigaction previousWinch;
  struct sigaction previousContinue;
};
TerminalState gTerminal;

// Every signal the front end handles: none of their handlers may run halfway through another's
// or through restore.
sigset_t handledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  for (int signal : kStopSignals) sigaddset(&set, signal);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGCONT);
  return set;
}

void writeAll(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      // Someone set the terminal non-blocking: wait until it takes more.
      pollfd out = {STDOUT_FILENO, POLLOUT, 0};
      ::poll(&out, 1, -1);
      continue;
    }
    if (written <= 0) return;  // the terminal is gone; reading will tell
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}
void writeAll(const std::string& bytes) {
  writeAll(bytes.data(), bytes.size());
}

// Async-signal-safe: write, poll, tcsetattr and sigaction only.
void restoreFromSignal(int signal) {
  if (gTerminal.active) {
    gTerminal.active = 0;
    writeAll(kRestoreSequence, sizeof kRestoreSequence - 1);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &gTerminal.saved);
  }
  for (int i = 0; i < kEndingCount; ++i) {
    if (kEndingSignals[i] == signal) ::sigaction(signal, &gTerminal.previous[i], nullptr);
  }
}

extern "C" void onEndingSignal(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  restoreFromSignal(signal);
  // A fault happens again on return, now under the previous action (a sanitizer's report or
  // the core dump sees the real fault); any other signal, sent or the kernel's, is sent again.
  const bool fault =
      info != nullptr && info->si_code > 0 &&
      (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL);
  if (!fault) ::raise(signal);
  errno = savedErrno;
}

// Async-signal-safe: a flag and a byte into the self-pipe.
void requestRedraw() {
  gTerminal.redraw = 1;
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = ::write(gTerminal.wakeWrite, &byte, 1);
}

extern "C" void onResize(int) {
  const int savedErrno = errno;
  requestRedraw();
  errno = savedErrno;
}

// A process in the background leaves the terminal alone: it is the shell's, or another job's. A
// terminal that is not the program's controlling one has no background.
bool inForeground() {
  const pid_t group = ::tcgetpgrp(STDIN_FILENO);
  return group < 0 || group == ::getpgrp();
}

// Before a stop (async-signal-safe): the terminal as it was, like restore, but to be taken again.
void giveBack() {
  if (!gTerminal.active) return;
  gTerminal.active = 0;
  gTerminal.given = 1;
  if (!inForeground()) return;
  writeAll(kRestoreSequence, sizeof kRestoreSequence - 1);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &gTerminal.saved);
}

// After a continue (async-signal-safe): raw mode, the alternate screen and the hidden cursor again
// (a SIGSTOP, which no handler sees, may have let the shell change them), and the picture drawn
// anew at the next chance. In the background the terminal waits for the continue that brings the
// program to the foreground; after restore nothing is taken.
void takeBack() {
  if (!gTerminal.active && !gTerminal.given) return;
  if (!inForeground()) {
    gTerminal.active = 0;
    gTerminal.given = 1;
    return;
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &gTerminal.raw);
  writeAll(kEnterSequence, sizeof kEnterSequence - 1);
  gTerminal.active = 1;
  gTerminal.given = 0;
  requestRedraw();
}

// Stops the program as the signal would without a handler, and returns once it is continued.
void stopByDefault(int signal) {
  struct sigaction byDefault {};
  sigemptyset(&byDefault.sa_mask);
  byDefault.sa_handler = SIG_DFL;
  struct sigaction ours;
  ::sigaction(signal, &byDefault, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::sigprocmask(SIG_BLOCK, &only, nullptr);
  ::sigaction(signal, &ours, nullptr);
}

extern "C" void onStopSignal(int signal) {
  const int savedErrno = errno;
  giveBack();
  stopByDefault(signal);
  // The continue that woke the program waits (blocked here) for its own handler. With none, the
  // kernel dropped the stop (nothing could continue an orphaned process group): take the
  // terminal again now.
  sigset_t pending;
  ::sigpending(&pending);
  if (!sigismember(&pending, SIGCONT)) takeBack();
  errno = savedErrno;
}

extern "C" void onContinue(int) {
  const int savedErrno = errno;
  takeBack();
  errno = savedErrno;
}

void installHandlers() {
  struct sigaction action {};
  action.sa_mask = handledSignals();
  action.sa_sigaction = onEndingSignal;
  action.sa_flags = SA_SIGINFO;
  for (int i = 0; i < kEndingCount; ++i) {
    ::sigaction(kEndingSignals[i], nullptr, &gTerminal.previous[i]);
    // An ignored hang-up or interrupt (nohup, a background job) stays ignored.
    gTerminal.installed[i] = gTerminal.previous[i].sa_handler != SIG_IGN;
    if (gTerminal.installed[i]) ::sigaction(kEndingSignals[i], &action, nullptr);
  }
  // Stopping and continuing must not fail a call the program is in (a print job's pipe, say); a
  // waiting poll still wakes, as poll is never restarted.
  struct sigaction stop {};
  stop.sa_mask = handledSignals();
  stop.sa_handler = onStopSignal;
  stop.sa_flags = SA_RESTART;
  for (int i = 0; i < kStopCount; ++i) {
    ::sigaction(kStopSignals[i], nullptr, &gTerminal.previousStop[i]);
    // An ignored stop signal (a shell without job control) stays ignored.
    gTerminal.installedStop[i] = gTerminal.previousStop[i].sa_handler != SIG_IGN;
    if (gTerminal.installedStop[i]) ::sigaction(kStopSignals[i], &stop, nullptr);
  }
  struct sigaction resume {};
  resume.sa_mask = handledSignals();
  resume.sa_handler = onContinue;
  resume.sa_flags = SA_RESTART;
  ::sigaction(SIGCONT, &resume, &gTerminal.previousContinue);
  struct sigaction resize {};
  sigemptyset(&resize.sa_mask);
  resize.sa_handler = onResize;
  resize.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &resize, &gTerminal.previousWinch);
}

void removeHandlers() {
  for (int i = 0; i < kEndingCount; ++i) {
    if (gTerminal.installed[i]) ::sigaction(kEndingSignals[i], &gTerminal.previous[i], nullptr);
    gTerminal.installed[i] = false;
  }
  for (int i = 0; i < kStopCount; ++i) {
    if (gTerminal.installedStop[i]) {
      ::sigaction(kStopSignals[i], &gTerminal.previousStop[i], nullptr);
    }
    gTerminal.installedStop[i] = false;
  }
  ::sigaction(SIGCONT, &gTerminal.previousContinue, nullptr);
  ::sigaction(SIGWINCH, &gTerminal.previousWinch, nullptr);
}

termios rawMode(termios mode) {
  mode.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  mode.c_oflag &= ~OPOST;
  // ISIG off: Ctrl+C is a key, turned into the program's own orderly end.
  mode.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_cflag &= ~(CSIZE | PARENB);
  mode.c_cflag |= CS8;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  bool fits() const { return columns >= kGridColumns && rows >= kGridRows; }
};

TerminalSize terminalSize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

std::string tooSmallMessage(TerminalSize size) {
  char text[160];
  std::snprintf(text, sizeof text,
                "a terminal of at least 80 x 25 characters is needed; this one is %d x %d",
                size.columns, size.rows);
  return text;
}

void drainWakePipe() {
  char bytes[64];
  while (::read(gTerminal.wakeRead, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

TerminalFrontend::TerminalFrontend() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  const TerminalSize size = terminalSize();
  if (!size.fits()) throw std::runtime_error(tooSmallMessage(size));
  if (gTerminal.active) throw std::runtime_error("the terminal is already in use");
  if (::tcgetattr(STDIN_FILENO, &gTerminal.saved) != 0) {
    throw std::runtime_error("cannot read the terminal's settings");
  }
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot set up the terminal's wake-up pipe");
  }
  gTerminal.wakeRead = wake[0];
  gTerminal.wakeWrite = wake[1];
  gTerminal.redraw = 0;
  gTerminal.given = 0;
  gTerminal.raw = rawMode(gTerminal.saved);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &gTerminal.raw);
  gTerminal.active = 1;
  installHandlers();
  writeAll(kEnterSequence, sizeof kEnterSequence - 1);
}

TerminalFrontend::~TerminalFrontend() {
  restore();
}

void TerminalFrontend::restore() {
  if (!active_) return;
  active_ = false;
  // No handler may run halfway through.
  const sigset_t block = handledSignals();
  sigset_t previous;
  ::sigprocmask(SIG_BLOCK, &block, &previous);
  // Given back for a stop and still in the background: the terminal is the shell's already.
  gTerminal.given = 0;
  if (gTerminal.active) {
    gTerminal.active = 0;
    writeAll(kRestoreSequence, sizeof kRestoreSequence - 1);
    // Keys typed after the program's end are not handed to the shell.
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &gTerminal.saved);
  }
  removeHandlers();
  ::close(gTerminal.wakeRead);
  ::close(gTerminal.wakeWrite);
  gTerminal.wakeRead = gTerminal.wakeWrite = -1;
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void TerminalFrontend::show(const Display& display) {
  if (!active_) return;
  wanted_ = screenCells(display);
  shownOnce_ = true;
  handleRedraw();
  paint();
}

void TerminalFrontend::paint() {
  // Stopped and continued in the background: the picture is drawn whole when the program is back.
  if (!gTerminal.active) return;
  writeAll(fullRedraw_ ? paintAll(wanted_) : paintChanges(shown_, wanted_));
  shown_ = wanted_;
  fullRedraw_ = false;
}

void TerminalFrontend::handleRedraw() {
  if (!gTerminal.redraw) return;
  gTerminal.redraw = 0;
  drainWakePipe();
  waitUntilBigEnough();
  // Terminals differ in what they keep of the picture on a resize, and after a stop the shell
  // has had the screen: draw it anew.
  fullRedraw_ = true;
}

void TerminalFrontend::waitUntilBigEnough() {
  for (TerminalSize size = terminalSize(); !size.fits(); size = terminalSize()) {
    // One line, cut to the width so that it cannot wrap.
    const std::string message = "korvane: " + tooSmallMessage(size);
    writeAll("\x1b[0m\x1b[H\x1b[2J" + message.substr(0, size.columns > 0
                                                            ? static_cast<std::size_t>(size.columns)
                                                            : std::string::npos));
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gTerminal.wakeRead, POLLIN, 0}};
    if (::poll(fds, 2, -1) > 0 && fds[0].revents != 0) {
      // Keys typed at a picture the user cannot see are dropped; Ctrl+C still ends the program.
      char bytes[256];
      const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) throw ProgramEnded{};
      if (count > 0 && std::find(bytes, bytes + count, kCtrlC) != bytes + count) {
        throw ProgramEnded{};
      }
    }
    gTerminal.redraw = 0;
    drainWakePipe();
  }
}

void TerminalFrontend::takeKeys(KeyQueue& queue, bool block) {
  if (!active_) throw ProgramEnded{};
  do {
    receive(queue, block && queue.empty() ? -1 : 0);
  } while (block && queue.empty());
}

void TerminalFrontend::pause(int seconds, KeyQueue& queue) {
  if (!active_) throw ProgramEnded{};
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
  for (Clock::time_point now = Clock::now(); now < deadline; now = Clock::now()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    receive(queue, static_cast<int>(left.count()));
  }
}

void TerminalFrontend::receive(KeyQueue& queue, int timeoutMs) {
  // An escape whose wait is over is decided before newer bytes can join it.
  decodePending(queue);
  if (!pending_.empty()) {
    // An escape sequence's tail comes at once or not at all.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(pendingSince_ + kEscapeWait - Clock::now());
    const int leftMs = std::max(0, static_cast<int>(left.count()));
    timeoutMs = timeoutMs < 0 ? leftMs : std::min(timeoutMs, leftMs);
  }
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gTerminal.wakeRead, POLLIN, 0}};
  const int ready = ::poll(fds, 2, timeoutMs);
  if (ready < 0 && errno != EINTR) throw ProgramEnded{};
  if (gTerminal.redraw) {
    handleRedraw();
    if (shownOnce_) paint();
  }
  if (ready > 0 && fds[0].revents != 0) readInput();
  decodePending(queue);
}

void TerminalFrontend::readInput() {
  char bytes[256];
  const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // End of input or an error: the terminal has gone (hung up, closed).
  if (count <= 0) throw ProgramEnded{};
  if (pending_.empty()) pendingSince_ = Clock::now();
  pending_.append(bytes, static_cast<std::size_t>(count));
}

void TerminalFrontend::decodePending(KeyQueue& queue) {
  if (pending_.empty()) return;
  const bool moreMayFollow = Clock::now() - pendingSince_ < kEscapeWait;
  DecodedInput input = decodeTerminalInput(pending_, moreMayFollow);
  if (input.rest.size() < pending_.size()) pendingSince_ = Clock::now();
  pending_ = std::move(input.rest);
  for (const std::string& key : input.keys) {
    if (key == ordinaryKey(kCtrlC)) throw ProgramEnded{};
    queue.push(key);
  }
}

}  // namespace korvane
