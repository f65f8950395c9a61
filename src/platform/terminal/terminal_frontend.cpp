// The terminal front end: raw mode and its restoring on every way out, drawing, reading keys.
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

// What the signal handlers need; only one TerminalFrontend is alive at a time.
struct TerminalState {
  termios saved{};
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t resized = 0;
  int wakeRead = -1;  // a self-pipe, so a resize wakes a blocked poll
  int wakeWrite = -1;
  struct sigaction previous[kEndingCount];
  bool installed[kEndingCount] = {};
  struct sigaction previousWinch;
};
TerminalState gTerminal;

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

extern "C" void onResize(int) {
  const int savedErrno = errno;
  gTerminal.resized = 1;
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = ::write(gTerminal.wakeWrite, &byte, 1);
  errno = savedErrno;
}

void installHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_sigaction = onEndingSignal;
  action.sa_flags = SA_SIGINFO;
  for (int i = 0; i < kEndingCount; ++i) {
    ::sigaction(kEndingSignals[i], nullptr, &gTerminal.previous[i]);
    // An ignored hang-up or interrupt (nohup, a background job) stays ignored.
    gTerminal.installed[i] = gTerminal.previous[i].sa_handler != SIG_IGN;
    if (gTerminal.installed[i]) ::sigaction(kEndingSignals[i], &action, nullptr);
  }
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
  gTerminal.resized = 0;
  const termios raw = rawMode(gTerminal.saved);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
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
  // No ending signal may run its handler halfway through.
  sigset_t block;
  sigset_t previous;
  sigemptyset(&block);
  for (int signal : kEndingSignals) sigaddset(&block, signal);
  sigaddset(&block, SIGWINCH);
  ::sigprocmask(SIG_BLOCK, &block, &previous);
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
  handleResize();
  paint();
}

void TerminalFrontend::paint() {
  writeAll(fullRedraw_ ? paintAll(wanted_) : paintChanges(shown_, wanted_));
  shown_ = wanted_;
  fullRedraw_ = false;
}

void TerminalFrontend::handleResize() {
  if (!gTerminal.resized) return;
  gTerminal.resized = 0;
  drainWakePipe();
  waitUntilBigEnough();
  // Terminals differ in what they keep of the picture on a resize: draw it anew.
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
    gTerminal.resized = 0;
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
  if (gTerminal.resized) {
    handleResize();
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
