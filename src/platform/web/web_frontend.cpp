// The browser front end. The page (page/page.js) owns the canvas element, the key queue and the
// timers; the program sleeps in the awaits below, so between keys the page runs nothing at all.
#include "platform/web/web_frontend.h"

#include <emscripten/emscripten.h>

#include <string>

#include "platform/image/image.h"

// The 640 x 200 bits, a row of 80 bytes after another, lit pixels set, drawn into the page.
EM_JS(void, korvane_show_canvas, (const unsigned char* bits, int size),
      { Module.korvanePage.showCanvas(HEAPU8.subarray(bits, bits + size)); });

// How many keys the page holds, and the next of them written to out (two bytes at most).
EM_JS(int, korvane_key_count, (), { return Module.korvanePage.keyCount(); });
EM_JS(int, korvane_next_key, (unsigned char* out), {
  const key = Module.korvanePage.nextKey();
  HEAPU8.set(key, out);
  return key.length;
});

// Resolve once driver files changed since the last wait are stored and a key has arrived, or the
// seconds have passed.
EM_ASYNC_JS(void, korvane_await_key, (), { await Module.korvanePage.awaitKey(); });
EM_ASYNC_JS(void, korvane_await_seconds, (int seconds),
            { await Module.korvanePage.awaitSeconds(seconds); });

EM_JS(void, korvane_show_ended, (), { Module.korvanePage.ended(); });

namespace korvane {
namespace {

const WebFrontend* thePage = nullptr;

void queueKeys(KeyQueue& queue) {
  while (korvane_key_count() > 0) {
    unsigned char key[2];
    const int size = korvane_next_key(key);
    queue.push(std::string(reinterpret_cast<const char*>(key), static_cast<std::size_t>(size)));
  }
}

}  // namespace

WebFrontend::WebFrontend() {
  thePage = this;
}

WebFrontend::~WebFrontend() {
  thePage = nullptr;
}

void WebFrontend::show(const Display& display) {
  shown_ = &display;
  // Text mode is only ever selected on the way out, with no wait after it: the page then shows
  // its own notice that the program has ended, so only the canvas is drawn here.
  korvane_show_canvas(display.canvas.bytes(), kCanvasRowBytes * kCanvasHeight);
}

void WebFrontend::waitKeys(KeyQueue& queue) {
  queueKeys(queue);
  if (!queue.empty()) return;
  korvane_await_key();
  queueKeys(queue);
}

void WebFrontend::pause(int seconds, KeyQueue& queue) {
  korvane_await_seconds(seconds);
  queueKeys(queue);
}

void WebFrontend::restore() {
  korvane_show_ended();
}

}  // namespace korvane

// Called by the page, while the program sleeps, for PrtSc and "Save screen": writes the picture
// shown last as the PNG korvane-replay --image writes, into a file of the page's memory that the
// page downloads and removes. Its path, or null when nothing was shown yet or the write failed.
extern "C" EMSCRIPTEN_KEEPALIVE const char* korvane_save_screen() {
  static constexpr char kPath[] = "/tmp/korvane-screen.png";
  using korvane::thePage;
  if (thePage == nullptr || thePage->shown() == nullptr) return nullptr;
  return korvane::writePng(thePage->shown()->canvas, kPath) ? kPath : nullptr;
}

// The scan code of Alt with a letter, for the page's key handler; 0 for other characters.
extern "C" EMSCRIPTEN_KEEPALIVE int korvane_alt_scan(int letter) {
  return korvane::scan::altLetter(static_cast<char>(letter));
}
