// The terminal's modes and the signal handlers around them: restored on every signal that ends the
// program, handed back for every stop, taken again in the foreground.
#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <stdexcept>

namespace korvane {
namespace {

// Alternate screen, cursor hidden, autowrap off (so column 80 of row 25 never scrolls), cleared.
constexpr std::string_view kEnterSequence = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
// Autowrap and cursor back, alternate screen left. Written from signal handlers too.
constexpr std::string_view kRestoreSequence = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// Signals that end the program (every one whose default action does): the terminal is put back
// first.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGSEGV,   SIGABRT, SIGBUS,  SIGFPE,
                                  SIGILL,  SIGQUIT, SIGTRAP, SIGSYS,    SIGXCPU, SIGXFSZ, SIGPIPE,
                                  SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};
constexpr int kEndingCount = static_cast<int>(std::size(kEndingSignals));
// Signals that stop the program: the terminal is the shell's while it is stopped.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int kStopCount = static_cast<int>(std::size(kStopSignals));

// What the signal handlers need; the terminal is taken once at a time.
struct TerminalState {
  termios saved{};
  termios raw{};
  volatile sig_atomic_t active = 0;  // the terminal is in the program's modes and screen
  volatile sig_atomic_t given = 0;   // handed back for a stop, to be taken again in the foreground
  volatile sig_atomic_t redraw = 0;  // resized or taken again: check the size, then draw all anew
  int wakeRead = -1;                 // a self-pipe, so that a signal wakes a blocked poll
  int wakeWrite = -1;
  struct sigaction previous[kEndingCount];
  bool installed[kEndingCount] = {};
  struct sigaction previousStop[kStopCount];
  bool installedStop[kStopCount] = {};
  struct sigaction previousWinch;
  struct sigaction previousContinue;
};
TerminalState gTerminal;

// Every signal handled here: none of their handlers may run halfway through another's or through
// a taking or a release.
sigset_t handledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  for (int signal : kStopSignals) sigaddset(&set, signal);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGCONT);
  return set;
}

// The handled signals held off while it lives.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t held = handledSignals();
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Async-signal-safe: write and poll only.
void writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      // Someone set the terminal non-blocking: wait until it takes more.
      pollfd out = {STDOUT_FILENO, POLLOUT, 0};
      ::poll(&out, 1, -1);
      continue;
    }
    if (written <= 0) return;  // the terminal is gone; reading will tell
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Async-signal-safe: a byte into the self-pipe.
void wake() {
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = ::write(gTerminal.wakeWrite, &byte, 1);
}

void requestRedraw() {
  gTerminal.redraw = 1;
  wake();
}

// Async-signal-safe: write, poll, tcsetattr and sigaction only.
void restoreFromSignal(int signal) {
  if (gTerminal.active) {
    gTerminal.active = 0;
    writeAll(kRestoreSequence);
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
  requestRedraw();
  errno = savedErrno;
}

// A process in the background leaves the terminal alone: it is the shell's, or another job's. A
// terminal that is not the program's controlling one has no background.
bool inForeground() {
  const pid_t group = ::tcgetpgrp(STDIN_FILENO);
  return group < 0 || group == ::getpgrp();
}

// Before a stop (async-signal-safe): the terminal as it was, like a release, but to be taken
// again.
void giveBack() {
  if (!gTerminal.active) return;
  gTerminal.active = 0;
  gTerminal.given = 1;
  wake();
  if (!inForeground()) return;
  writeAll(kRestoreSequence);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &gTerminal.saved);
}

// After a continue, and at every wake-up while handed back (async-signal-safe): raw mode, the
// alternate screen and the hidden cursor again (a SIGSTOP, which no handler sees, may have let the
// shell change them), and the picture drawn anew at the next chance. In the background the
// terminal stays the shell's; after a release nothing is taken.
void takeBack() {
  if (!gTerminal.active && !gTerminal.given) return;
  if (!inForeground()) {
    // Continued in the background while still holding the terminal (after a SIGSTOP): the
    // waiting program is woken to leave it alone.
    if (gTerminal.active) wake();
    gTerminal.active = 0;
    gTerminal.given = 1;
    return;
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &gTerminal.raw);
  writeAll(kEnterSequence);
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

}  // namespace

void takeTerminal() {
  if (gTerminal.wakeRead >= 0) throw std::runtime_error("the terminal is already in use");
  if (::tcgetattr(STDIN_FILENO, &gTerminal.saved) != 0) {
    throw std::runtime_error("cannot read the terminal's settings");
  }
  int wakePipe[2];
  if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot set up the terminal's wake-up pipe");
  }
  gTerminal.wakeRead = wakePipe[0];
  gTerminal.wakeWrite = wakePipe[1];
  gTerminal.redraw = 0;
  gTerminal.given = 0;
  gTerminal.raw = rawMode(gTerminal.saved);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &gTerminal.raw);
  gTerminal.active = 1;
  installHandlers();
  writeAll(kEnterSequence);
}

void releaseTerminal() {
  if (gTerminal.wakeRead < 0) return;
  const SignalsHeld held;
  // Handed back for a stop and still in the background: the terminal is the shell's already.
  gTerminal.given = 0;
  if (gTerminal.active) {
    gTerminal.active = 0;
    writeAll(kRestoreSequence);
    // Keys typed after the program's end are not handed to the shell.
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &gTerminal.saved);
  }
  removeHandlers();
  ::close(gTerminal.wakeRead);
  ::close(gTerminal.wakeWrite);
  gTerminal.wakeRead = gTerminal.wakeWrite = -1;
}

bool terminalIsOurs() {
  return gTerminal.active != 0;
}

bool terminalHandedBack() {
  return gTerminal.given != 0;
}

void retakeInForeground() {
  if (!gTerminal.given) return;
  const SignalsHeld held;
  takeBack();
}

int wakeDescriptor() {
  return gTerminal.wakeRead;
}

bool takeRedrawRequest() {
  // A request that comes between reading the flag and clearing it is not lost.
  const SignalsHeld held;
  char bytes[64];
  while (::read(gTerminal.wakeRead, bytes, sizeof bytes) > 0) {
  }
  const bool wanted = gTerminal.redraw != 0;
  gTerminal.redraw = 0;
  return wanted;
}

void writeTerminal(std::string_view bytes) {
  writeAll(bytes);
}

}  // namespace korvane
