// korvane in a real window under Xvfb: keys typed with xdotool, a screenshot with PrtSc compared
// bit for bit with korvane-replay's picture for the same keys and told in the title, F12's
// exports compared with the runner's, the window closed, also while a print waits on a spooler that
// trickles its answer; and the window's own pixels, read from Xvfb's frame buffer: every canvas row
// the same height at a scale that is not whole, and the picture back as it was after full screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/pbm.h"
#include "support/replay.h"
#include "support/servers.h"
#include "x_close.h"
#ifdef KORVANE_HAVE_SPOOLER
#include "support/trickling_spooler.h"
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

// The sealed design of 0.35, 2 cubic feet and 30 Hz for a Q of 0.707, up to its response graph.
constexpr Step kSealedGraph[] = {
    {"type", "t4", "t4"},    {"key", "Return", "\n"}, {"type", ".35", ".35"},
    {"key", "Return", "\n"}, {"type", "2", "2"},      {"key", "Return", "\n"},
    {"type", "30", "30"},    {"key", "Return", "\n"}, {"type", ".707", ".707"},
    {"key", "Return", "\n"}, {"type", "ny", "ny"},  // no volume change; draw the curve
};

constexpr int kLitLevel = 0xEE;  // the window's lit colour in each of red, green and blue

// An X server of our own on a display number that nobody else uses, which Xvfb picks itself and
// reports through -displayfd once it accepts connections. With a frame buffer folder, Xvfb keeps
// its screen there as the XWD file Xvfb_screen0.
class Xvfb {
 public:
  Xvfb(const std::string& program, const std::string& log, const std::string& frameBuffer = "") {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    ChildOptions options;
    // -noreset: a server that resets when its last client goes refuses the next one meanwhile
    // (SDL's probe of the display comes and goes before korvane's window).
    options.argv = {program,     "-displayfd", std::to_string(fds[1]),
                    "-screen",   "0",          "1280x1024x24",
                    "-nolisten", "tcp",        "-noreset"};
    if (!frameBuffer.empty()) options.argv.insert(options.argv.end(), {"-fbdir", frameBuffer});
    options.passFd = fds[1];
    options.stderrPath = log;
    pid_ = startChild(options);
    ::close(fds[1]);
    // Xvfb writes the number and its line feed in two writes and dies when the second finds the
    // pipe closed, so the pipe stays open until the whole line is in.
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char byte = 0;
    while (::poll(&ready, 1, kSeconds * 1000) == 1 && ::read(fds[0], &byte, 1) == 1 &&
           byte != '\n') {
      number += byte;
    }
    // Not ":" + number: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
    if (byte == '\n' && !number.empty()) display_ = std::string(":").append(number);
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

// The green level of every pixel of a rectangle of Xvfb's screen, read from its XWD frame buffer
// file (big-endian header of 25 words, then the colour map, then 32-bit pixels).
class ScreenPixels {
 public:
  ScreenPixels(const std::string& xwd, int left, int top, int width, int height)
      : width_(width), height_(height) {
    auto word = [&xwd](int index) {
      std::uint32_t value = 0;
      for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(xwd[index * 4 + i]);
      return value;
    };
    if (xwd.size() < 100 || word(11) != 32) return;
    const std::size_t start = word(0) + std::size_t{word(19)} * 12;
    const std::size_t line = word(12);
    if (start + line * (top + height) > xwd.size()) return;
    for (int y = top; y < top + height; ++y) {
      for (int x = left; x < left + width; ++x) {
        levels_.push_back(static_cast<unsigned char>(xwd[start + line * y + 4 * x + 1]));
      }
    }
  }
  bool read() const { return !levels_.empty(); }
  int level(int x, int y) const { return levels_[static_cast<std::size_t>(y * width_ + x)]; }
  int height() const { return height_; }
  bool operator==(const ScreenPixels&) const = default;

 private:
  int width_;
  int height_;
  std::vector<unsigned char> levels_;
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
    options.unsetEnv = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LPDEST", "PRINTER"};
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
    EXPECT_EQ(status, 0) << "xdotool " << arguments[1] << ": " << folder_.read(".xdotool-err")
                         << "X server: " << folder_.read(".xvfb");
    return folder_.read(".xdotool");
  }

  bool waitForScreenshot(const std::string& name) const {
    return waitForFile(folder_.path(), name, std::chrono::seconds(kSeconds));
  }

  // Starts korvane in a window on the display, with the environment's additions, and gives it
  // the keyboard; its X window id.
  std::string openWindow(const std::string& display, const std::vector<std::string>& env = {}) {
    ChildOptions options = onDisplay(display, {KORVANE_PROGRAM, "--window"});
    options.setEnv.insert(options.setEnv.end(), env.begin(), env.end());
    korvane_ = startChild(options);
    const std::string found = xdotool(display, {"search", "--sync", "--name", "^KORVANE$"});
    const std::string window = found.substr(0, found.find('\n'));
    // Without a window manager nothing gives the window the keyboard but this.
    if (!window.empty()) xdotool(display, {"windowfocus", "--sync", window});
    return window;
  }

  // Types the steps and gives back the same keys in the headless runner's notation.
  template <std::size_t N>
  std::string type(const std::string& display, const Step (&steps)[N]) {
    std::string replayKeys;
    for (const Step& step : steps) {
      xdotool(display, {step.command, "--delay", "20", step.argument});
      replayKeys += step.replayKeys;
    }
    return replayKeys;
  }

  // The window's left and top on the screen.
  std::pair<int, int> windowPosition(const std::string& display, const std::string& window) {
    const std::string shell = xdotool(display, {"getwindowgeometry", "--shell", window});
    auto value = [&shell](const std::string& name) {
      const std::size_t at = shell.find("\n" + name + "=");
      return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + name.size() + 2);
    };
    return {value("X"), value("Y")};
  }

  ReplayFolder folder_;  // korvane's current folder
  pid_t korvane_ = -1;
  std::string xvfbProgram_;
  std::string xdotoolProgram_;
};

TEST_F(WindowUnderXvfb, PrtScSavesWhatReplayDrawsAndClosingEndsTheProgram) {
  const Xvfb xvfb(xvfbProgram_, (folder_.path() / ".xvfb").string());
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start: " << folder_.read(".xvfb");
  const std::string& display = xvfb.display();

  const std::string window = openWindow(display);
  ASSERT_FALSE(window.empty()) << "no window named KORVANE";

  const std::string replayKeys = type(display, kSteps);
  // A resized window redraws itself; the screenshot is of the canvas, not of the window.
  xdotool(display, {"windowsize", window, "1000", "500"});
  xdotool(display, {"key", "Print"});
  ASSERT_TRUE(waitForScreenshot("SCREEN01.PNG")) << "no SCREEN01.PNG: " << folder_.read(".err");
  // The title tells what PrtSc did, for two seconds.
  xdotool(display, {"search", "--sync", "--name", "^KORVANE - saved SCREEN01\\.PNG$"});
  xdotool(display, {"search", "--sync", "--name", "^KORVANE$"});

  ASSERT_TRUE(closeXWindow(display, std::stoul(window)));
  EXPECT_EQ(waitChild(korvane_, kSeconds), 0) << folder_.read(".err");

  ReplayFolder expected;
  ASSERT_EQ(expected.run(replayKeys, "--image expected.png --screen expected.txt").status, 0);
  EXPECT_NE(expected.read("expected.txt").find("THE VENT LENGTH=  5.58 INCHES"), std::string::npos)
      << expected.read("expected.txt");
  EXPECT_EQ(folder_.read("SCREEN01.PNG"), expected.read("expected.png"));
  EXPECT_EQ(folder_.read(".err"), "");
  struct stat info;
  EXPECT_NE(::stat((folder_.path() / "SCREEN02.PNG").c_str(), &info), 0);
}

// F12 writes the exports of the design on show, as the runner's --analysis does for the same
// keys, and says so in the title; it is no key of the program's, so the graph stays.
TEST_F(WindowUnderXvfb, F12WritesTheDesignsExportsAndTellsSoInTheTitle) {
  const Xvfb xvfb(xvfbProgram_, (folder_.path() / ".xvfb").string());
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start: " << folder_.read(".xvfb");
  const std::string& display = xvfb.display();
  const std::string window = openWindow(display);
  ASSERT_FALSE(window.empty()) << "no window named KORVANE";

  xdotool(display, {"key", "F12"});
  xdotool(display,
          {"search", "--sync", "--name", "^KORVANE - no design yet: draw a response curve first$"});
  const std::string replayKeys = type(display, kSealedGraph);
  xdotool(display, {"key", "F12"});
  xdotool(display,
          {"search", "--sync", "--name", "^KORVANE - wrote DESIGN01\\.FRD, \\.CSV, \\.SVG$"});
  xdotool(display, {"key", "Print"});
  ASSERT_TRUE(waitForScreenshot("SCREEN01.PNG")) << "no SCREEN01.PNG: " << folder_.read(".err");
  ASSERT_TRUE(closeXWindow(display, std::stoul(window)));
  EXPECT_EQ(waitChild(korvane_, kSeconds), 0) << folder_.read(".err");

  ReplayFolder expected;
  ASSERT_EQ(expected.run(replayKeys, "--image graph.png --analysis design").status, 0);
  EXPECT_EQ(folder_.read("SCREEN01.PNG"), expected.read("graph.png"));
  EXPECT_EQ(folder_.read("DESIGN01.FRD"), expected.read("design.frd"));
  EXPECT_EQ(folder_.read("DESIGN01.CSV"), expected.read("design.csv"));
  EXPECT_EQ(folder_.read("DESIGN01.SVG"), expected.read("design.svg"));
  EXPECT_EQ(folder_.read(".err"), "");
}

TEST_F(WindowUnderXvfb, EveryCanvasRowIsAsTallAsTheOthersAndFullScreenGivesThePictureBack) {
  ReplayFolder screen;
  const Xvfb xvfb(xvfbProgram_, (folder_.path() / ".xvfb").string(), screen.path().string());
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start: " << folder_.read(".xvfb");
  const std::string& display = xvfb.display();
  const std::string window = openWindow(display);
  ASSERT_FALSE(window.empty()) << "no window named KORVANE";
  xdotool(display, {"mousemove", "0", "0"});  // the pointer out of the pictures compared

  const std::string replayKeys = type(display, kSealedGraph);
  // 2.4 screen rows a canvas row: the grid lines, 24 canvas rows apart, fall at different phases
  // of the screen rows, so nearest-neighbour scaling would draw some 2 rows thick and some 3.
  constexpr int kWidth = 640;
  constexpr int kHeight = 480;
  constexpr double kRowHeight = kHeight / 200.0;
  xdotool(display,
          {"windowsize", "--sync", window, std::to_string(kWidth), std::to_string(kHeight)});
  // The screenshot is taken after the redraw for the new size, so its file says the redraw is done.
  xdotool(display, {"key", "Print"});
  ASSERT_TRUE(waitForScreenshot("SCREEN01.PNG")) << "no SCREEN01.PNG: " << folder_.read(".err");
  const auto [left, top] = windowPosition(display, window);
  const ScreenPixels shown(screen.read("Xvfb_screen0"), left, top, kWidth, kHeight);
  ASSERT_TRUE(shown.read()) << "no frame buffer at " << left << "," << top;

  ReplayFolder expected;
  ASSERT_EQ(expected.run(replayKeys, "--image graph.pbm --screen graph.txt").status, 0);
  EXPECT_NE(expected.read("graph.txt").find("FREQUENCY (HERTZ)"), std::string::npos);
  const std::optional<Canvas> canvas = readPbm((expected.path() / "graph.pbm").string());
  ASSERT_TRUE(canvas);

  // Down one canvas column of the plot, each one-pixel horizontal line (the frame's top and
  // bottom, the 0 to -30 dB lines) must be the same number of screen rows thick, counting the
  // smoothed rows at its edges by their brightness; the smooth step leaves them within a fifth
  // of a row of each other, where nearest-neighbour scaling makes them 2 or 3.
  constexpr int kColumn = 250;
  const int screenColumn = static_cast<int>((kColumn + 0.5) * kWidth / 640.0);
  auto horizontalLine = [&canvas](int y) {
    for (int x = kColumn - 2; x <= kColumn + 2; ++x) {
      if (!canvas->pixel(x, y) || canvas->pixel(x, y - 1) || canvas->pixel(x, y + 1)) return false;
    }
    return true;
  };
  std::vector<double> thickness;
  for (int y = 1; y < 199; ++y) {
    if (!horizontalLine(y)) continue;
    double rows = 0;
    const int first = static_cast<int>((y - 0.5) * kRowHeight);
    const int last = std::min(shown.height() - 1, static_cast<int>((y + 1.5) * kRowHeight));
    for (int row = first; row <= last; ++row)
      rows += shown.level(screenColumn, row) / double(kLitLevel);
    SCOPED_TRACE(::testing::Message() << "canvas row " << y);
    EXPECT_NEAR(rows, kRowHeight, 0.15);
    thickness.push_back(rows);
  }
  ASSERT_GE(thickness.size(), 6u);
  const auto [thinnest, thickest] = std::minmax_element(thickness.begin(), thickness.end());
  EXPECT_LE(*thickest - *thinnest, 0.2) << *thinnest << " to " << *thickest << " rows";

  // Without a window manager, nobody gives the window its size back after full screen.
  xdotool(display, {"key", "alt+Return"});
  xdotool(display, {"key", "alt+Return"});
  xdotool(display, {"key", "Print"});
  ASSERT_TRUE(waitForScreenshot("SCREEN02.PNG")) << "no SCREEN02.PNG: " << folder_.read(".err");
  EXPECT_EQ(windowPosition(display, window), std::make_pair(left, top));
  EXPECT_TRUE(ScreenPixels(screen.read("Xvfb_screen0"), left, top, kWidth, kHeight) == shown);
  EXPECT_EQ(folder_.read("SCREEN02.PNG"), folder_.read("SCREEN01.PNG"));

  ASSERT_TRUE(closeXWindow(display, std::stoul(window)));
  EXPECT_EQ(waitChild(korvane_, kSeconds), 0) << folder_.read(".err");
  EXPECT_EQ(folder_.read(".err"), "");
}

#ifdef KORVANE_HAVE_SPOOLER
TEST_F(WindowUnderXvfb, ClosingTheWindowOrSigtermEndsAPrintThatWaitsOnASpoolerThatTrickles) {
  const Xvfb xvfb(xvfbProgram_, (folder_.path() / ".xvfb").string());
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start: " << folder_.read(".xvfb");
  const std::string& display = xvfb.display();
  // SIGTERM reaches the window as the desktop's quit.
  for (const bool closing : {true, false}) {
    SCOPED_TRACE(closing ? "closing the window" : "SIGTERM");
    // A byte every 0.4 s: each of libcups' own waits starts again before it is over, and the
    // request's deadline (3 s) is far off when the end comes after the first.
    const std::string socket = (folder_.path() / ".spooler.sock").string();
    const TricklingSpooler spooler(socket, std::chrono::milliseconds(400));
    ASSERT_TRUE(spooler.listening());
    // No client.conf, no lpoptions: the spooler is the trickling one.
    const std::string window =
        openWindow(display, {"CUPS_SERVER=" + socket, "CUPS_SERVERROOT=" + folder_.path().string(),
                             "HOME=" + folder_.path().string()});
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
    if (closing) {
      ASSERT_TRUE(closeXWindow(display, std::stoul(window)));
    } else {
      ASSERT_EQ(::kill(korvane_, SIGTERM), 0);
    }
    EXPECT_EQ(waitChild(korvane_, kSeconds), 0) << folder_.read(".err");
    // At once, not at the deadline with a printer time-out first.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    std::filesystem::remove(socket);
  }
}
#endif

}  // namespace
}  // namespace korvane::testing
