// The terminal front end: drawing the console's picture and reading keys, in the terminal that
// terminal_signals holds.
#include "platform/terminal/terminal_frontend.h"

#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "console/keys.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_signals.h"

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCtrlC = 3;
constexpr auto kEscapeWait = std::chrono::milliseconds(50);
// While the terminal is handed back, how often the program looks whether it is in the foreground
// again: `fg` of a job that runs in the background sends it no signal.
constexpr int kForegroundCheckMs = 100;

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

// Braille where the locale's character set is UTF-8, the terminal's as far as a program can tell;
// otherwise plain ASCII, as bytes above 127 would be another character there, or a control.
GraphicCells graphicsForLocale() {
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return GraphicCells::kAscii;
  const char* codeset = ::nl_langinfo_l(CODESET, locale);
  const bool utf8 = ::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "UTF8") == 0;
  ::freelocale(locale);
  return utf8 ? GraphicCells::kBraille : GraphicCells::kAscii;
}

// The shorter of two poll timeouts, where -1 waits for ever.
int shorterWait(int timeoutMs, int limitMs) {
  return timeoutMs < 0 ? limitMs : std::min(timeoutMs, limitMs);
}

std::string tooSmallMessage(TerminalSize size) {
  char text[160];
  std::snprintf(text, sizeof text,
                "a terminal of at least 80 x 25 characters is needed; this one is %d x %d",
                size.columns, size.rows);
  return text;
}

// The Linux console has no title and shows the text of a title's sequence as characters.
bool terminalHasTitle() {
  const char* term = std::getenv("TERM");
  return term == nullptr || std::strcmp(term, "linux") != 0;
}

// "KORVANE - " and the line, as the title's sequence (OSC 2) can hold it: printable ASCII.
std::string titleSequence(const std::string& line) {
  std::string title = "KORVANE - " + line;
  for (char& c : title) {
    if (c < 32 || c > 126) c = '?';
  }
  return "\x1b]2;" + title + "\x07";
}

}  // namespace

TerminalFrontend::TerminalFrontend(ExportKeyAction onExportKey)
    : graphics_(graphicsForLocale()),
      exportKey_(std::move(onExportKey)),
      hasTitle_(terminalHasTitle()) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  const TerminalSize size = terminalSize();
  if (!size.fits()) throw std::runtime_error(tooSmallMessage(size));
  takeTerminal();
}

TerminalFrontend::~TerminalFrontend() {
  restore();
}

void TerminalFrontend::restore() {
  if (!active_) return;
  active_ = false;
  // Pops the title that F12 pushed (xterm's title stack; a terminal without one keeps ours).
  if (titleChanged_ && terminalIsOurs()) writeTerminal("\x1b[23;0t");
  releaseTerminal();
}

void TerminalFrontend::show(const Display& display) {
  if (!active_) return;
  wanted_ = screenCells(display, graphics_);
  shownOnce_ = true;
  retakeInForeground();
  handleRedraw();
  paint();
}

void TerminalFrontend::paint() {
  // Handed back for a stop: the picture is drawn whole when the program has the terminal again.
  if (!terminalIsOurs()) return;
  if (fullRedraw_) {
    const TerminalSize size = terminalSize();
    origin_ = centredOrigin(size.columns, size.rows);
  }
  writeTerminal(fullRedraw_ ? paintAll(wanted_, origin_) : paintChanges(shown_, wanted_, origin_));
  shown_ = wanted_;
  fullRedraw_ = false;
}

void TerminalFrontend::handleRedraw() {
  if (!takeRedrawRequest()) return;
  // Terminals differ in what they keep of the picture on a resize, and after a stop the shell
  // has had the screen: draw it anew.
  fullRedraw_ = true;
  waitUntilBigEnough();
}

void TerminalFrontend::waitUntilBigEnough() {
  for (TerminalSize size = terminalSize(); terminalIsOurs() && !size.fits();
       size = terminalSize()) {
    writeTerminal(paintTooSmall(size.columns, size.rows));
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeDescriptor(), POLLIN, 0}};
    if (::poll(fds, 2, -1) > 0 && fds[0].revents != 0 && terminalIsOurs()) {
      // Keys typed at a picture the user cannot see are dropped; Ctrl+C still ends the program.
      char bytes[256];
      const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) throw ProgramEnded{};
      if (count > 0 && std::find(bytes, bytes + count, kCtrlC) != bytes + count) {
        throw ProgramEnded{};
      }
    }
    takeRedrawRequest();
  }
}

void TerminalFrontend::waitKeys(KeyQueue& queue) {
  if (!active_) throw ProgramEnded{};
  deliver(queue);
  while (queue.empty()) receive(queue, -1);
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
    timeoutMs = shorterWait(timeoutMs, std::max(0, static_cast<int>(left.count())));
  }
  // Handed back, the program looks for the foreground now and then, and leaves standard input to
  // the shell (reading it from the background would stop the program).
  const bool away = terminalHandedBack();
  if (away) timeoutMs = shorterWait(timeoutMs, kForegroundCheckMs);
  pollfd fds[2] = {{away ? -1 : STDIN_FILENO, POLLIN, 0}, {wakeDescriptor(), POLLIN, 0}};
  const int ready = ::poll(fds, 2, timeoutMs);
  if (ready < 0 && errno != EINTR) throw ProgramEnded{};
  retakeInForeground();
  handleRedraw();
  if (shownOnce_ && fullRedraw_) paint();
  if (ready > 0 && fds[0].revents != 0 && terminalIsOurs()) readInput();
  decodePending(queue);
}

void TerminalFrontend::readInput() {
  if (!readSome()) throw ProgramEnded{};
}

bool TerminalFrontend::readSome() {
  char bytes[256];
  const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  // End of input or an error: the terminal has gone (hung up, closed).
  if (count <= 0) return false;
  if (pending_.empty()) pendingSince_ = Clock::now();
  pending_.append(bytes, static_cast<std::size_t>(count));
  return true;
}

bool TerminalFrontend::endRequested() {
  if (ended_ || !active_ || !terminalIsOurs()) return ended_;
  pollfd in = {STDIN_FILENO, POLLIN, 0};
  if (::poll(&in, 1, 0) > 0 && in.revents != 0 && !readSome()) ended_ = true;
  // Ctrl+C is Ctrl+C wherever it stands (a control byte breaks any sequence off), but for the
  // three raw bytes of a mouse report.
  if (pending_.find(static_cast<char>(kCtrlC)) != std::string::npos) ended_ = true;
  return ended_;
}

void TerminalFrontend::decodePending(KeyQueue& queue) {
  if (pending_.empty()) {
    deliver(queue);
    return;
  }
  const bool moreMayFollow = Clock::now() - pendingSince_ < kEscapeWait;
  DecodedInput input = decodeTerminalInput(pending_, moreMayFollow);
  if (input.rest.size() < pending_.size()) pendingSince_ = Clock::now();
  pending_ = std::move(input.rest);
  for (std::string& key : input.keys) {
    if (key == ordinaryKey(kCtrlC)) throw ProgramEnded{};
    decoded_.push_back(std::move(key));
  }
  deliver(queue);
}

void TerminalFrontend::deliver(KeyQueue& queue) {
  while (!decoded_.empty()) {
    if (decoded_.front() != extendedKey(kF12ScanCode)) {
      queue.push(std::move(decoded_.front()));
      decoded_.pop_front();
      continue;
    }
    // F12 exports what the keys before it made: only once the program has taken them all.
    if (!queue.empty()) return;
    decoded_.pop_front();
    exportDesign();
  }
}

void TerminalFrontend::exportDesign() {
  if (!exportKey_) return;
  const std::string line = exportKey_();
  if (!hasTitle_ || !terminalIsOurs()) return;
  // The terminal's own title is pushed once (xterm's title stack), for restore to pop.
  if (!titleChanged_) writeTerminal("\x1b[22;0t");
  titleChanged_ = true;
  writeTerminal(titleSequence(line));
}

}  // namespace korvane
