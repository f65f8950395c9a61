// korvane in a window under a real Wayland compositor: weston's headless back end, given a
// keyboard by a module of ours (weston_keys.c), with WAYLAND_DISPLAY set and no DISPLAY. Keys
// typed through the compositor's seat, a screenshot with PrtSc compared bit for bit with
// korvane-replay's picture for the same keys, the pixels the compositor shows compared with the
// canvas scaled, full screen and back, and the window closed by the compositor.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/image/scaled_picture.h"
#include "platform/window/window_fit.h"
#include "support/child_process.h"
#include "support/pbm.h"
#include "support/replay.h"
#include "support/servers.h"

namespace korvane::testing {
namespace {

constexpr int kSeconds = 30;  // the most any one step may take on a loaded machine
constexpr std::chrono::seconds kStep{kSeconds};
constexpr int kOutputWidth = 1920;
constexpr int kOutputHeight = 1080;

// A rectangle of the compositor's output, and the pixels shown there (0x00RRGGBB).
struct Shown {
  PixelRect place;
  std::vector<std::uint32_t> pixels;
  bool operator==(const Shown&) const = default;
};

// How many pixels differ, for a readable failure.
std::size_t differing(const Shown& a, const Shown& b) {
  if (a.pixels.size() != b.pixels.size()) return std::max(a.pixels.size(), b.pixels.size());
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
  return count;
}

// A weston of our own: headless, drawing with pixman, its socket in a runtime folder of its own,
// our module loaded and talking over a socket pair. Ends when its end of the pair closes.
class Weston {
 public:
  Weston(const std::string& runtimeFolder, const std::string& log) {
    // The shell's animations (a window zooming in as it maps, fading in full screen) would put
    // their frames between the window's pixels and the screen, and its panel, drawn over the
    // window's top rows now and then after full screen, is the shell's own.
    const std::string config = runtimeFolder + "/weston.ini";
    if (FILE* file = std::fopen(config.c_str(), "w")) {
      std::fputs(
          "[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n"
          "focus-animation=none\npanel-position=none\n",
          file);
      std::fclose(file);
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    fd_ = ends[0];
    ChildOptions options;
    options.argv = {"weston",
                    "--backend=headless-backend.so",
                    "--use-pixman",
                    "--width=" + std::to_string(kOutputWidth),
                    "--height=" + std::to_string(kOutputHeight),
                    "--socket=wayland-korvane",
                    "--config=" + config,
                    "--idle-time=0",  // no screen lock, which would take the keyboard away
                    "--modules=" KORVANE_WESTON_KEYS};
    options.setEnv = {"XDG_RUNTIME_DIR=" + runtimeFolder,
                      "KORVANE_WESTON_FD=" + std::to_string(ends[1])};
    options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.passFd = ends[1];
    options.stderrPath = log;
    pid_ = startChild(options);
    ::close(ends[1]);
    ready_ = line() == "ready";
  }
  ~Weston() {
    if (fd_ >= 0) ::close(fd_);  // the module ends weston
    if (pid_ > 0 && waitChild(pid_, kSeconds) < 0) ::kill(pid_, SIGKILL);
  }
  bool ready() const { return ready_; }

  // The module's next line, without its line feed; empty when none came in time.
  std::string line() {
    std::string text;
    char byte = 0;
    while (wait() && ::read(fd_, &byte, 1) == 1 && byte != '\n') text += byte;
    return text;
  }

  // Presses the keys (evdev codes) in order and releases them in the opposite order.
  void chord(const std::vector<int>& codes) {
    std::string commands;
    for (int code : codes) commands += "press " + std::to_string(code) + "\n";
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
      commands += "release " + std::to_string(*code) + "\n";
    send(commands);
  }

  // The focused window's place on the output, or nothing.
  std::optional<PixelRect> where() {
    send("where\n");
    PixelRect place;
    if (std::sscanf(line().c_str(), "where %d %d %d %d", &place.x, &place.y, &place.width,
                    &place.height) != 4) {
      return std::nullopt;
    }
    return place;
  }

  // The pixels shown in the rectangle after a repaint of the output; empty when none came.
  Shown shot(const PixelRect& place) {
    send("shot " + std::to_string(place.x) + " " + std::to_string(place.y) + " " +
         std::to_string(place.width) + " " + std::to_string(place.height) + "\n");
    if (line() != "shot " + std::to_string(place.width) + " " + std::to_string(place.height))
      return {};
    Shown shown{place, std::vector<std::uint32_t>(std::size_t(place.width) * place.height)};
    auto* bytes = reinterpret_cast<char*>(shown.pixels.data());
    std::size_t got = 0;
    const std::size_t size = shown.pixels.size() * 4;
    while (got < size && wait()) {
      const ssize_t n = ::read(fd_, bytes + got, size - got);
      if (n <= 0) return {};
      got += static_cast<std::size_t>(n);
    }
    if (got < size) return {};
    for (std::uint32_t& pixel : shown.pixels) pixel &= 0xFFFFFF;
    return shown;
  }

  // How many pixels of the rectangle differ from the expected picture once the compositor shows
  // the window's last frame: the window's frame and this request reach the compositor over two
  // connections, so a repaint or two may pass before the frame is in. Each try is one repaint.
  std::size_t differingOnceShown(const Shown& expected) {
    std::size_t count = 0;
    for (int repaint = 0; repaint < kSeconds * 60; ++repaint) {
      count = differing(shot(expected.place), expected);
      if (count == 0) break;
    }
    return count;
  }

  // Asks the focused window to close, as a compositor's close button does.
  bool close() {
    send("close\n");
    return line() == "close ok";
  }

 private:
  bool wait() {
    pollfd ready{fd_, POLLIN, 0};
    return ::poll(&ready, 1, kSeconds * 1000) == 1;
  }
  void send(const std::string& text) const {
    ASSERT_EQ(::write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  int fd_ = -1;
  pid_t pid_ = -1;
  bool ready_ = false;
};

// The evdev keys that type a character on a US keyboard, Shift first where it needs it.
std::vector<int> keysOf(char c) {
  static const struct {
    const char* characters;
    int firstCode;
  } runs[] = {
      {"1234567890-=", KEY_1}, {"qwertyuiop", KEY_Q}, {"asdfghjkl", KEY_A}, {"zxcvbnm,./", KEY_Z}};
  if (c == '+') return {KEY_LEFTSHIFT, KEY_EQUAL};
  if (c >= 'A' && c <= 'Z') {
    std::vector<int> keys = keysOf(static_cast<char>(c - 'A' + 'a'));
    keys.insert(keys.begin(), KEY_LEFTSHIFT);
    return keys;
  }
  for (const auto& run : runs) {
    if (const char* at = std::strchr(run.characters, c)) {
      return {run.firstCode + static_cast<int>(at - run.characters)};
    }
  }
  ADD_FAILURE() << "no key types '" << c << "'";
  return {};
}

// One step of the typing: characters typed, or one key with its modifiers; and the same in the
// headless runner's key notation.
struct Step {
  const char* typed;
  std::vector<int> chord;
  const char* replayKeys;
};

// Vent length for 3 inches, 35 Hz and 2 cubic feet, with edits and keys the line editor ignores
// on the way, as in the test under X.
const Step kSteps[] = {
    {"t", {}, "t"},  // any key ends the title
    {"6", {}, "6"},
    {"3x", {}, "3x"},
    {nullptr, {KEY_BACKSPACE}, "<Bksp>"},
    {nullptr, {KEY_F1}, "<F1>"},
    {nullptr, {KEY_LEFTALT, KEY_X}, "<X:45>"},
    {nullptr, {KEY_ENTER}, "\n"},
    {"99", {}, "99"},
    {nullptr, {KEY_ESC}, "<Esc>"},
    {nullptr, {KEY_KP3}, "3"},  // keypad digits type digits
    {"59", {}, "59"},
    {nullptr, {KEY_LEFT}, "<Left>"},
    {nullptr, {KEY_ENTER}, "\n"},
    {"+2", {}, "+2"},
    {nullptr, {KEY_ENTER}, "\n"},
};

// The picture as the window draws it: the canvas scaled into a picture of the place's size
// centred in black.
Shown drawn(const Canvas& canvas, const PixelRect& place) {
  Shown shown{place, std::vector<std::uint32_t>(std::size_t(place.width) * place.height, 0)};
  const PixelRect fit = fitPicture(place.width, place.height);
  const ScaledPicture scaled(fit.width, fit.height);
  for (int y = 0; y < fit.height; ++y) {
    scaled.paintRow(canvas, y, shown.pixels.data() + (fit.y + y) * place.width + fit.x);
  }
  return shown;
}

TEST(WindowUnderWayland, TakesKeysShowsThePictureGoesFullScreenAndBackAndClosesWhenAsked) {
  if (findOnPath("weston").empty())
    GTEST_SKIP() << "weston is not installed (Debian package weston)";
  ReplayFolder folder;   // korvane's current folder
  ReplayFolder runtime;  // XDG_RUNTIME_DIR, which Wayland wants private
  ASSERT_EQ(::chmod(runtime.path().c_str(), 0700), 0);
  Weston weston(runtime.path().string(), (folder.path() / ".weston").string());
  ASSERT_TRUE(weston.ready()) << "weston did not start: " << folder.read(".weston");

  ChildOptions options;
  options.argv = {KORVANE_PROGRAM, "--window"};
  options.folder = folder.path().string();
  // In the sanitizer build, no leak check: under Wayland SDL shows the window through Mesa's
  // OpenGL and draws its frame with libdecor's plugin, which leave allocations behind in libraries
  // unloaded before the check can name them. The test under X checks korvane's own.
  options.setEnv = {"XDG_RUNTIME_DIR=" + runtime.path().string(), "WAYLAND_DISPLAY=wayland-korvane",
                    "LSAN_OPTIONS=detect_leaks=0"};
  options.unsetEnv = {"DISPLAY", "SDL_VIDEODRIVER", "LPDEST", "PRINTER"};
  options.stderrPath = (folder.path() / ".err").string();
  const pid_t korvane = startChild(options);
  // The shell gives a new window the keyboard.
  ASSERT_EQ(weston.line(), "focus top-level window 'KORVANE' of korvane") << folder.read(".err");

  std::string replayKeys;
  for (const Step& step : kSteps) {
    if (step.typed == nullptr) weston.chord(step.chord);
    for (const char* c = step.typed; c != nullptr && *c != '\0'; ++c) weston.chord(keysOf(*c));
    replayKeys += step.replayKeys;
  }
  weston.chord({KEY_SYSRQ});  // PrtSc
  ASSERT_TRUE(waitForFile(folder.path(), "SCREEN01.PNG", kStep)) << folder.read(".err");
  ReplayFolder expected;
  ASSERT_EQ(expected.run(replayKeys, "--image expected.png --screen expected.txt").status, 0);
  ASSERT_EQ(expected.run(replayKeys, "--image expected.pbm").status, 0);
  EXPECT_NE(expected.read("expected.txt").find("THE VENT LENGTH=  5.58 INCHES"), std::string::npos)
      << expected.read("expected.txt");
  EXPECT_EQ(folder.read("SCREEN01.PNG"), expected.read("expected.png"));

  // On a 1920 x 1080 output it opens at 1333 x 1000, each canvas row five screen rows, and the
  // compositor shows the very pixels the window drew.
  const std::optional<Canvas> canvas = readPbm((expected.path() / "expected.pbm").string());
  ASSERT_TRUE(canvas);
  const std::optional<PixelRect> windowed = weston.where();
  ASSERT_TRUE(windowed);
  EXPECT_EQ(windowed->width, 1333);
  EXPECT_EQ(windowed->height, 1000);
  const Shown shown = drawn(*canvas, *windowed);
  EXPECT_EQ(weston.differingOnceShown(shown), 0u);

  // Alt+Enter: the whole output, the picture 4:3 in its middle; again: the window as it was.
  const PixelRect output{0, 0, kOutputWidth, kOutputHeight};
  weston.chord({KEY_LEFTALT, KEY_ENTER});
  weston.chord({KEY_SYSRQ});  // its file says the redraw for full screen is done
  ASSERT_TRUE(waitForFile(folder.path(), "SCREEN02.PNG", kStep)) << folder.read(".err");
  EXPECT_EQ(weston.where(), output);
  EXPECT_EQ(weston.differingOnceShown(drawn(*canvas, output)), 0u);
  weston.chord({KEY_LEFTALT, KEY_ENTER});
  weston.chord({KEY_SYSRQ});
  ASSERT_TRUE(waitForFile(folder.path(), "SCREEN03.PNG", kStep)) << folder.read(".err");
  EXPECT_EQ(weston.where(), windowed);
  EXPECT_EQ(weston.differingOnceShown(shown), 0u);
  EXPECT_EQ(folder.read("SCREEN03.PNG"), folder.read("SCREEN01.PNG"));

  ASSERT_TRUE(weston.close());
  EXPECT_EQ(waitChild(korvane, kSeconds), 0) << folder.read(".err");
  EXPECT_EQ(folder.read(".err"), "");
}

}  // namespace
}  // namespace korvane::testing
