// The SDL2 window front end. One window, drawn into its own pixels (SDL's window surface: a one-bit
// 640 x 200 picture needs no renderer or GPU), sharply scaled, waits blocking in SDL's event wait.
#include "platform/window/window_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "console/display.h"
#include "platform/image/scaled_picture.h"
#include "platform/window/screenshot.h"
#include "platform/window/sdl_library.h"
#include "platform/window/window_fit.h"
#include "platform/window/window_keys.h"
#ifdef KORVANE_HAVE_X_ERRORS
#include "platform/window/x_errors.h"
#endif

namespace korvane {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kTitle[] = "KORVANE";
// The pixels ScaledPicture paints: 0x00RRGGBB.
constexpr Uint32 kPaintedFormat = SDL_PIXELFORMAT_RGB888;
// How long the window's title tells what PrtSc did: a window started from a desktop menu has no
// terminal to say it in.
constexpr auto kTitleMessageTime = std::chrono::seconds(2);

// SDL falls back to these without a display (and offscreen busy-polls), so they count as no
// display unless the user asked for one by name.
bool isHeadlessDriver(const char* driver) {
  if (driver == nullptr) return true;
  if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked == nullptr || std::strcmp(asked, driver) != 0;
}

// A desktop session names its display; without one SDL would only try drivers that fail noisily
// or take over the console.
bool displayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

std::string sdlProblem(const SdlLibrary& sdl, const char* what) {
  return std::string(what) + ": " + sdl.getError();
}

}  // namespace

struct WindowFrontend::Window {
  explicit Window(const SdlLibrary& library) : sdl(library) {}

  const SdlLibrary& sdl;
  SDL_Window* window = nullptr;
  std::optional<ScaledPicture> scaled;  // the scaling for the picture's present size
  std::vector<std::uint32_t> row;       // one painted row, for surfaces of another pixel format
  int windowedWidth = 0;                // the window's size before full screen
  int windowedHeight = 0;
  std::optional<Clock::time_point> titleMessageEnd;  // while the title shows a message
  KeyTranslator translator;
  Canvas picture;             // the picture last shown, for redraws and screenshots
  ExportKeyAction exportKey;  // F12

  ~Window() { close(); }

  void close() {
    if (window != nullptr) {
      sdl.destroyWindow(window);
      sdl.quit();
    }
    window = nullptr;
  }

  // Draws the canvas at 4:3, centred in black, into the window's pixels and shows them. The
  // window's own pixels are the only full-size picture: each row is painted in place (or into
  // one row and converted, where the window's pixel format is another), and a row that shows
  // the same as the one above is copied from it.
  void present() {
    SDL_Surface* surface = sdl.getWindowSurface(window);  // made anew after a resize
    if (surface == nullptr) return;
    const PixelRect fit = fitPicture(surface->w, surface->h);
    if (!scaled || scaled->width() != fit.width || scaled->height() != fit.height)
      scaled.emplace(fit.width, fit.height);
    if (SDL_MUSTLOCK(surface) && sdl.lockSurface(surface) != 0) return;
    fillBars(surface, fit);
    const bool direct = surface->format->format == kPaintedFormat;
    row.resize(direct ? 0 : static_cast<std::size_t>(fit.width));
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const int bytesPerPixel = surface->format->BytesPerPixel;
    const std::size_t rowBytes = static_cast<std::size_t>(fit.width * bytesPerPixel);
    for (int y = 0; y < fit.height; ++y) {
      std::uint8_t* target = pixels + (fit.y + y) * surface->pitch + fit.x * bytesPerPixel;
      if (y > 0 && scaled->repeatsAbove(y)) {
        std::memcpy(target, target - surface->pitch, rowBytes);
      } else if (direct) {
        scaled->paintRow(picture, y, reinterpret_cast<std::uint32_t*>(target));
      } else {
        scaled->paintRow(picture, y, row.data());
        sdl.convertPixels(fit.width, 1, kPaintedFormat, row.data(), fit.width * 4,
                          surface->format->format, target, surface->pitch);
      }
    }
    if (SDL_MUSTLOCK(surface)) sdl.unlockSurface(surface);
    sdl.updateWindowSurface(window);
  }

  // Blackens the window around the picture.
  void fillBars(SDL_Surface* surface, const PixelRect& fit) const {
    const Uint32 black = sdl.mapRgb(surface->format, 0, 0, 0);
    const SDL_Rect bars[] = {
        {0, 0, surface->w, fit.y},                                               // above
        {0, fit.y + fit.height, surface->w, surface->h - fit.y - fit.height},    // below
        {0, fit.y, fit.x, fit.height},                                           // left
        {fit.x + fit.width, fit.y, surface->w - fit.x - fit.width, fit.height},  // right
    };
    for (const SDL_Rect& bar : bars) {
      if (bar.w > 0 && bar.h > 0) sdl.fillRect(surface, &bar, black);
    }
  }

  void toggleFullScreen() {
    const bool full = (sdl.getWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (full) {
      sdl.setWindowFullscreen(window, 0);
      // Without a window manager nothing gives the window its old size back, and SDL would go on
      // drawing for the desktop's size into the smaller window.
      sdl.setWindowSize(window, windowedWidth, windowedHeight);
    } else {
      sdl.getWindowSize(window, &windowedWidth, &windowedHeight);
      sdl.setWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    sdl.showCursor(full ? SDL_ENABLE : SDL_DISABLE);
    present();
  }

  void showTitleMessage(const std::string& message) {
    sdl.setWindowTitle(window, (std::string(kTitle) + " - " + message).c_str());
    titleMessageEnd = Clock::now() + kTitleMessageTime;
  }

  // Puts the plain title back once its message has shown long enough. The milliseconds the
  // message still shows, or nothing when none does: the longest a wait may block.
  std::optional<int> titleMessageLeft() {
    if (!titleMessageEnd) return std::nullopt;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*titleMessageEnd - Clock::now());
    if (left.count() > 0) return static_cast<int>(left.count());
    sdl.setWindowTitle(window, kTitle);
    titleMessageEnd.reset();
    return std::nullopt;
  }

  void screenshot() {
    std::string problem;
    const std::string name = saveScreenshot(picture, ".", problem);
    if (!name.empty()) {
      showTitleMessage("saved " + name);
      return;
    }
    std::fprintf(stderr, "korvane: no screenshot saved: %s\n", problem.c_str());
    if (problem.rfind("./", 0) == 0) problem.erase(0, 2);  // the folder is the current one
    showTitleMessage("no screenshot: " + problem);
  }

  void exportDesign() {
    if (exportKey) showTitleMessage(exportKey());
  }

  // Waits for the next event, at most until the title's message is due to go (at most the given
  // milliseconds when there are some). False when the time ran out first.
  bool waitForEvent(SDL_Event& event, std::optional<int> limitMs) {
    const std::optional<int> messageMs = titleMessageLeft();
    if (messageMs && (!limitMs || *messageMs < *limitMs)) limitMs = messageMs;
    if (!limitMs) {
      if (sdl.waitEvent(&event) == 0)
        throw std::runtime_error(sdlProblem(sdl, "cannot wait for keys"));
      return true;
    }
    return sdl.waitEventTimeout(&event, *limitMs) != 0;
  }

  // Handles one event; true when it queued a key.
  bool handle(const SDL_Event& event, KeyQueue& queue) {
    if (event.type == SDL_QUIT) throw ProgramEnded{};
    if (event.type == SDL_WINDOWEVENT) {
      const Uint8 what = event.window.event;
      if (what == SDL_WINDOWEVENT_CLOSE) throw ProgramEnded{};
      if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SIZE_CHANGED) present();
      return false;
    }
    WindowInput input = translator.translate(event);
    if (input.toggleFullScreen) toggleFullScreen();
    if (input.screenshot) screenshot();
    if (input.exportDesign) exportDesign();
    for (std::string& key : input.keys) queue.push(std::move(key));
    return !input.keys.empty();
  }
};

std::unique_ptr<WindowFrontend> WindowFrontend::open(std::string& problem,
                                                     ExportKeyAction onExportKey) {
  if (!displayNamed()) {
    problem = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  const SdlLibrary* loaded = loadSdl(problem);
  if (loaded == nullptr) return nullptr;
  const SdlLibrary& sdl = *loaded;
  sdl.setHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
#ifdef KORVANE_HAVE_X_ERRORS
  passOverEventsToGoneWindows();
#endif
  if (sdl.init(SDL_INIT_VIDEO) != 0) {
    problem = sdlProblem(sdl, "cannot start SDL's video");
    return nullptr;
  }
  if (isHeadlessDriver(sdl.getCurrentVideoDriver())) {
    sdl.quit();
    problem = "no display to open a window on";
    return nullptr;
  }
  // On X11 the window's pixels are the X server's shared memory, not a texture of a renderer that
  // SDL would make for them; other drivers (Wayland) have no pixels of their own and need one.
  if (std::strcmp(sdl.getCurrentVideoDriver(), "x11") == 0)
    sdl.setHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto window = std::make_unique<Window>(sdl);
  window->exportKey = std::move(onExportKey);
  SDL_Rect desktop{0, 0, 640, 480};
  sdl.getDisplayUsableBounds(0, &desktop);
  const PixelRect size = initialWindowSize(desktop.w, desktop.h);
  window->window = sdl.createWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    size.width, size.height, SDL_WINDOW_RESIZABLE);
  window->windowedWidth = size.width;
  window->windowedHeight = size.height;
  if (window->window == nullptr) {
    problem = sdlProblem(sdl, "cannot open a window");
    sdl.quit();
    return nullptr;
  }
  const PixelRect minimum = minimumWindowSize(size);
  sdl.setWindowMinimumSize(window->window, minimum.width, minimum.height);
  if (sdl.getWindowSurface(window->window) == nullptr) {
    problem = sdlProblem(sdl, "cannot draw in the window");
    return nullptr;
  }
  return std::unique_ptr<WindowFrontend>(new WindowFrontend(std::move(window)));
}

WindowFrontend::WindowFrontend(std::unique_ptr<Window> window) : window_(std::move(window)) {}

WindowFrontend::~WindowFrontend() = default;

void WindowFrontend::show(const Display& display) {
  if (window_->window == nullptr) return;
  window_->picture = pictureOf(display);
  window_->present();
}

void WindowFrontend::waitKeys(KeyQueue& queue) {
  if (window_->window == nullptr) throw ProgramEnded{};
  // One key at a time: a later PrtSc, F12 or Alt+Enter waits in SDL's queue until the program
  // has taken the keys before it and shown their effect.
  for (;;) {
    SDL_Event event;
    if (!window_->waitForEvent(event, std::nullopt)) continue;  // the title's message is over
    if (window_->handle(event, queue)) return;
  }
}

void WindowFrontend::pause(int seconds, KeyQueue& queue) {
  if (window_->window == nullptr) throw ProgramEnded{};
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) {
      window_->titleMessageLeft();
      return;
    }
    SDL_Event event;
    if (window_->waitForEvent(event, static_cast<int>(left))) window_->handle(event, queue);
  }
}

bool WindowFrontend::endRequested() {
  if (window_->window == nullptr) return false;
  const SdlLibrary& sdl = window_->sdl;
  sdl.pumpEvents();
  if (sdl.hasEvent(SDL_QUIT)) return true;
  SDL_Event events[32];
  const int count = sdl.peepEvents(events, static_cast<int>(std::size(events)), SDL_PEEKEVENT,
                                   SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  return std::any_of(events, events + std::max(count, 0), [](const SDL_Event& event) {
    return event.window.event == SDL_WINDOWEVENT_CLOSE;
  });
}

void WindowFrontend::restore() {
  window_->close();
}

}  // namespace korvane
