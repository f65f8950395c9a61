// The browser front end. The page (page/page_interface.js) owns the canvas element, the key queue
// and the timers; the program sleeps in the awaits below, so between keys the page runs nothing
// at all. Calls go one way: the program calls the page; the page only wakes the program's wait.
#include "platform/web/web_frontend.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "platform/image/image.h"
#include "platform/image/scaled_picture.h"
#include "platform/web/keys/web_keys.h"
#include "platform/web/reader/screen_reader.h"

// The 640 x 200 bits, a row of 80 bytes after another, lit pixels set, drawn into the page.
EM_JS(void, korvane_show_canvas, (const unsigned char* bits, int size),
      { Module.korvanePage.showCanvas(HEAPU8.subarray(bits, bits + size)); });

// The screen as text for screen readers: the 25 rows, each ended by a line feed, and the graph's
// description (empty when the screen is no graph).
EM_JS(void, korvane_show_rows, (const char* rows, const char* graph),
      { Module.korvanePage.showRows(UTF8ToString(rows), UTF8ToString(graph)); });

// What the program waits for on the screen just shown: "key", "any key" (any key will do), "line"
// with the row (1..25) the answer is typed on, or "" while it is at work or pausing.
EM_JS(void, korvane_show_awaiting, (const char* awaiting, int row),
      { Module.korvanePage.showAwaiting(UTF8ToString(awaiting), row); });

// How many keys the page holds, and the next of them written to out (two bytes at most).
EM_JS(int, korvane_key_count, (), { return Module.korvanePage.keyCount(); });
EM_JS(int, korvane_next_key, (unsigned char* out), {
  const key = Module.korvanePage.nextKey();
  HEAPU8.set(key, out);
  return key.length;
});

// Resolve once a key has arrived (or a screenshot is asked for), or once the milliseconds have
// passed (or a screenshot is asked for).
EM_ASYNC_JS(void, korvane_await_key, (), { await Module.korvanePage.awaitKey(); });
EM_ASYNC_JS(void, korvane_await_milliseconds, (double milliseconds),
            { await Module.korvanePage.awaitMilliseconds(milliseconds); });

// Which screenshot the user asked for since the last call: 0 none, 1 the exact picture, 2 the
// picture at 4:3.
EM_JS(int, korvane_screenshot_asked, (), { return Module.korvanePage.screenshotAsked(); });
// The page downloads the PNG; it copies the bytes before this returns.
EM_JS(void, korvane_screenshot_saved, (const unsigned char* bytes, int size, int fourThree),
      { Module.korvanePage.screenshotSaved(HEAPU8.slice(bytes, bytes + size), fourThree); });

EM_JS(void, korvane_show_ended, (), { Module.korvanePage.ended(); });

namespace korvane {
namespace {

const char* awaitingName(Awaiting awaiting) {
  switch (awaiting) {
    case Awaiting::kKey:
      return "key";
    case Awaiting::kAnyKey:
      return "any key";
    case Awaiting::kLine:
      return "line";
    case Awaiting::kNothing:
      break;
  }
  return "";
}

void queueKeys(KeyQueue& queue) {
  while (korvane_key_count() > 0) {
    unsigned char key[2];
    const int size = korvane_next_key(key);
    queue.push(std::string(reinterpret_cast<const char*>(key), static_cast<std::size_t>(size)));
  }
}

}  // namespace

void WebFrontend::show(const Display& display) {
  shown_ = &display;
  const Canvas picture = pictureOf(display);
  korvane_show_canvas(picture.bytes(), kCanvasBytes);
  const ReaderScreen reader = readerScreen(display);
  std::string rows;
  for (const std::string& row : reader.rows) rows += row + '\n';
  korvane_show_rows(rows.c_str(), reader.graph.c_str());
  korvane_show_awaiting(awaitingName(display.awaiting),
                        display.awaiting == Awaiting::kLine ? display.inputRow : 0);
}

void WebFrontend::waitKeys(KeyQueue& queue) {
  for (;;) {
    queueKeys(queue);
    if (!queue.empty()) return;
    korvane_await_key();
    saveScreenIfAsked();
  }
}

void WebFrontend::pause(int seconds, KeyQueue& queue) {
  const double end = emscripten_get_now() + seconds * 1000.0;
  double left = seconds * 1000.0;
  do {
    korvane_await_milliseconds(std::ceil(left));
    saveScreenIfAsked();
    left = end - emscripten_get_now();
  } while (left > 0);
  queueKeys(queue);
}

void WebFrontend::restore() {
  shown_ = nullptr;
  korvane_show_ended();
}

void WebFrontend::saveScreenIfAsked() const {
  const int asked = korvane_screenshot_asked();
  if (asked == 0 || shown_ == nullptr) return;
  // The PNG korvane-replay --image writes, or with --image-size 1280x960: the 4:3 screen in
  // square pixels, which a viewer that ignores the exact picture's pixel shape shows right.
  constexpr int kFourThree = 2, kWidth = 1280, kHeight = 960;
  const Canvas picture = pictureOf(*shown_);
  const std::vector<std::uint8_t> png =
      asked == kFourThree ? scaledPngBytes(picture, kWidth, kHeight) : pngBytes(picture);
  if (png.empty()) {
    std::fprintf(stderr, "korvane: the screenshot could not be made\n");
    return;
  }
  korvane_screenshot_saved(png.data(), static_cast<int>(png.size()), asked == kFourThree ? 1 : 0);
}

}  // namespace korvane

// The page's key handler hands each key event over here: its key and code (UTF-8) and its
// modifier flags (web_keys.h). Writes the key text to out as a length byte and up to two bytes,
// and returns the WebAction asked for. Pure: the page may call it while the program sleeps.
extern "C" EMSCRIPTEN_KEEPALIVE int korvane_translate_key(const char* key, const char* code,
                                                          int modifiers, unsigned char* out) {
  const korvane::WebInput input = korvane::webKeys(key, code, static_cast<unsigned>(modifiers));
  out[0] = static_cast<unsigned char>(input.key.size());
  for (std::size_t i = 0; i < input.key.size() && i < 2; ++i) {
    out[1 + i] = static_cast<unsigned char>(input.key[i]);
  }
  return static_cast<int>(input.action);
}

// The page's canvas at its size on the page: the 640 x 200 bits (80 bytes a row) scaled to width
// x height by the window's own rule, as the RGBA bytes of ImageData, every pixel opaque. Returns
// where they are, there until the next call; null for a size below 1 or where memory ran out.
// The page may call it while the program sleeps.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint32_t* korvane_paint_scaled(const std::uint8_t* bits,
                                                                          int width, int height) {
  // Kept for the next picture; never cleared, since every pixel is painted.
  static std::unique_ptr<std::uint32_t[]> pixels;
  static std::size_t room = 0;
  const korvane::ScaledPicture scaled(width, height);
  if (scaled.width() == 0 || scaled.height() == 0) return nullptr;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (count > room) {
    pixels.reset();
    pixels.reset(new (std::nothrow) std::uint32_t[count]);
    room = pixels ? count : 0;
    if (!pixels) return nullptr;
  }
  const korvane::Canvas canvas(
      std::span<const std::uint8_t, korvane::kCanvasBytes>(bits, korvane::kCanvasBytes));
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = pixels.get() + static_cast<std::ptrdiff_t>(y) * width;
    if (y > 0 && scaled.repeatsAbove(y)) {
      std::copy_n(row - width, width, row);
      continue;
    }
    scaled.paintRow(canvas, y, row);
    // A grey is the same in RGBA as in the 0x00RRGGBB painted; alpha is the top byte.
    for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
  }
  return pixels.get();
}
