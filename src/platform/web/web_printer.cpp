// Reports handed to the page.
#include "platform/web/web_printer.h"

#include <emscripten/emscripten.h>

// The page copies the bytes before this returns.
EM_JS(void, korvane_add_report, (const std::uint8_t* bytes, int size),
      { Module.korvanePage.addReport(HEAPU8.slice(bytes, bytes + size)); });

namespace korvane {

PrinterStatus WebPrinterPort::send(std::uint8_t byte) {
  report_.push_back(byte);
  return PrinterStatus::kReady;
}

void WebPrinterPort::finishJob() {
  if (report_.empty()) return;
  korvane_add_report(report_.data(), static_cast<int>(report_.size()));
  report_.clear();
}

}  // namespace korvane
