// korvane in a real window under Xvfb: keys typed with xdotool, a screenshot with PrtSc compared
// bit for bit with korvane-replay's picture for the same keys, and the window closed, also while
// a print waits on a spooler that trickles its answer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "support/replay.h"
#include "x_close.h"
#ifdef KORVANE_HAVE_SPOOLER
#include "trickling_spooler.h"
#endif

namespace korvane::testing {
namespace {

constexpr int kSeconds = 30;  // the most any one step may take on a loaded machine

// One step of the typing: an xdotool command ("type" characters, or "key" names) and the same in
// the headless runner's key notation.
struct Step {
  const char* command;
  const char* argument;
  const char* replayKeys;
};

// Vent length for 3 inches, 35 Hz and 2 cubic feet, with edits and keys the line editor ignores
// on the way; Alt+Enter twice (full screen and back) must not end the line.
constexpr Step kSteps[] = {
    {"type", "t", "t"},  // any key ends the title
    {"type", "6", "6"},         {"type", "3x", "3x"},      {"key", "BackSpace", "<Bksp>"},
    {"key", "alt+Return", ""},  {"key", "alt+Return", ""}, {"key", "F1", "<F1>"},
    {"key", "alt+x", "<X:45>"}, {"key", "Return", "\n"},   {"type", "99", "99"},
    {"key", "Escape", "<Esc>"}, {"key", "KP_3", "3"},  // keypad digits type digits
    {"type", "59", "59"},       {"key", "Left", "<Left>"}, {"key", "Return", "\n"},
    {"type", "+2", "+2"},  // + comes from text input, whatever keys make it
    {"key", "Return", "\n"},
};

// An X server of our own on a display number that nobody else uses, which Xvfb picks itself and
// reports through -displayfd once it accepts connections.
class Xvfb {
 public:
  Xvfb(const std::string& program, const std::string& log) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    ChildOptions options;
    // -noreset: a server that resets when its last client goes refuses the next one meanwhile
    // (SDL's probe of the display comes and goes before korvane's window).
    options.argv = {program,     "-displayfd", std::to_string(fds[1]),
                    "-screen",   "0",          "1280x1024x24",
                    "-nolisten", "tcp",        "-noreset"};
    options.passFd = fds[1];
    options.stderrPath = log;
    pid_ = startChild(options);
    ::close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    char number[16] = {};
    if (::poll(&ready, 1, kSeconds * 1000) == 1 && ::read(fds[0], number, sizeof number - 1) > 0) {
      display_ = ":" + std::string(number, std::strcspn(number, "\n"));
    }
    ::close(fds[0]);
  }
  ~Xvfb() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      waitChild(pid_, kSeconds);
    }
  }
  const std::string& display() const { return display_; }  // empty when it did not start

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class WindowUnderXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfbProgram_ = findOnPath("Xvfb");
    xdotoolProgram_ = findOnPath("xdotool");
    if (xvfbProgram_.empty() || xdotoolProgram_.empty()) {
      GTEST_SKIP() << "Xvfb or xdotool is not installed (Debian packages xvfb, xdotool)";
    }
  }

  ChildOptions onDisplay(const std::string& display, std::vector<std::string> argv) const {
    ChildOptions options;
    options.argv = std::move(argv);
    options.folder = folder_.path().string();
    // In the sanitizer build, leaks inside the system's libraries are not korvane's.
    options.setEnv = {"DISPLAY=" + display,
                      "LSAN_OPTIONS=print_suppressions=0:suppressions=" KORVANE_LSAN_SUPPRESSIONS};
    options.unsetEnv = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    options.stdoutPath = (folder_.path() / ".out").string();
    options.stderrPath = (folder_.path() / ".err").string();
    return options;
  }

  // Runs xdotool to its end; its standard output, or a test failure.
  std::string xdotool(const std::string& display, std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), xdotoolProgram_);
    ChildOptions options = onDisplay(display, arguments);
    options.stdoutPath = (folder_.path() / ".xdotool").string();
    options.stderrPath = (folder_.path() / ".xdotool-err").string();
    const int status = runChild(options, kSeconds);
    EXPECT_EQ(status, 0) << "xdotool " << arguments[1] << ": " << folder_.read(".xdotool-err");
    return folder_.read(".xdotool");
  }

  // Blocks until the screenshot has been renamed into place (its writer claims the name empty
  // first), or the time runs out.
  bool waitForScreenshot(const std::string& name) const {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0) return false;
    ::inotify_add_watch(watch, folder_.path().c_str(), IN_MOVED_TO);
    const std::string path = (folder_.path() / name).string();
    struct stat info;
    while (::stat(path.c_str(), &info) != 0 || info.st_size == 0) {
      pollfd ready{watch, POLLIN, 0};
      char events[4096];
      if (::poll(&ready, 1, kSeconds * 1000) != 1 || ::read(watch, events, sizeof events) <= 0) {
        ::close(watch);
        return false;
      }
    }
    ::close(watch);
    return true;
  }

  // Starts korvane in a window on the display and gives it the keyboard; its window id, empty when
  // none came.
  std::string startInWindow(const std::string& display, ChildOptions options, pid_t& korvane) {
    korvane = startChild(options);
    const std::string found = xdotool(display, {"search", "--sync", "--name", "^KORVANE$"});
    const std::string window = found.substr(0, found.find('\n'));
    // Without a window manager nothing gives the window the keyboard but this.
    if (!window.empty()) xdotool(display, {"windowfocus", "--sync", window});
    return window;
  }

  ReplayFolder folder_;  // korvane's current folder
  std::string xvfbProgram_;
  std::string xdotoolProgram_;
};

TEST_F(WindowUnderXvfb, PrtScSavesWhatReplayDrawsAndClosingEndsTheProgram) {
  const Xvfb xvfb(xvfbProgram_, (folder_.path() / ".xvfb").string());
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start: " << folder_.read(".xvfb");
  const std::string& display = xvfb.display();

  pid_t korvane = -1;
  const std::string window =
      startInWindow(display, onDisplay(display, {KORVANE_PROGRAM, "--window"}), korvane);
  ASSERT_FALSE(window.empty()) << "no window named KORVANE";

  std::string replayKeys;
  for (const Step& step : kSteps) {
    xdotool(display, {step.command, "--delay", "20", step.argument});
    replayKeys += step.replayKeys;
  }
  // A resized window redraws itself; the screenshot is of the canvas, not of the window.
  xdotool(display, {"windowsize", window, "1000", "500"});
  xdotool(display, {"key", "Print"});
  ASSERT_TRUE(waitForScreenshot("SCREEN01.PNG")) << "no SCREEN01.PNG: " << folder_.read(".err");

  ASSERT_TRUE(closeXWindow(display, std::stoul(window)));
  EXPECT_EQ(waitChild(korvane, kSeconds), 0) << folder_.read(".err");

  ReplayFolder expected;
  ASSERT_EQ(expected.run(replayKeys, "--image expected.png --screen expected.txt").status, 0);
  EXPECT_NE(expected.read("expected.txt").find("THE VENT LENGTH=  5.58 INCHES"), std::string::npos)
      << expected.read("expected.txt");
  EXPECT_EQ(folder_.read("SCREEN01.PNG"), expected.read("expected.png"));
  EXPECT_EQ(folder_.read(".err"), "");
  struct stat info;
  EXPECT_NE(::stat((folder_.path() / "SCREEN02.PNG").c_str(), &info), 0);
}

#ifdef KORVANE_HAVE_SPOOLER
TEST_F(WindowUnderXvfb, ClosingTheWindowEndsAPrintThatWaitsOnASpoolerThatTrickles) {
  const Xvfb xvfb(xvfbProgram_, (folder_.path() / ".xvfb").string());
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start: " << folder_.read(".xvfb");
  const std::string& display = xvfb.display();
  // A byte every 0.4 s: each of libcups' own waits starts again before it is over, and the
  // request's deadline (3 s) is far off when the window closes after the first.
  const std::string socket = (folder_.path() / ".spooler.sock").string();
  const TricklingSpooler spooler(socket, std::chrono::milliseconds(400));
  ASSERT_TRUE(spooler.listening());
  ChildOptions options = onDisplay(display, {KORVANE_PROGRAM, "--window"});
  options.setEnv.push_back("CUPS_SERVER=" + socket);
  options.setEnv.push_back("CUPS_SERVERROOT=" + folder_.path().string());  // no client.conf
  options.setEnv.push_back("HOME=" + folder_.path().string());             // no lpoptions
  options.unsetEnv.insert(options.unsetEnv.end(), {"LPDEST", "PRINTER"});

  pid_t korvane = -1;
  const std::string window = startInWindow(display, options, korvane);
  ASSERT_FALSE(window.empty()) << "no window named KORVANE";
  // The sealed box's report, sent to the printer.
  for (const char* answer : {" 4WOOFER", "0.35", "2", "30", "0.707"}) {
    xdotool(display, {"type", "--delay", "20", answer});
    xdotool(display, {"key", "Return"});
  }
  xdotool(display, {"type", "--delay", "20", "nny"});
  for (int waited = 0; spooler.bytesSent() == 0 && waited < kSeconds * 50; ++waited) {
    ::poll(nullptr, 0, 20);  // a bounded wait on another process, not a timing assumption
  }
  ASSERT_GT(spooler.bytesSent(), 0) << "the print did not begin";
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(closeXWindow(display, std::stoul(window)));
  EXPECT_EQ(waitChild(korvane, kSeconds), 0) << folder_.read(".err");
  // At once, not at the deadline with a printer time-out first.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}
#endif

}  // namespace
}  // namespace korvane::testing
