// The program's own printer: the spooler port where libcups is built in; otherwise a printer that
// is never ready.
#include "platform/printer/system_printer.h"

#include <utility>

#ifdef KORVANE_HAVE_SPOOLER
#include "platform/spooler/cups_link.h"
#include "platform/spooler/spooler_printer_port.h"
#endif

namespace korvane {

#ifdef KORVANE_HAVE_SPOOLER

std::unique_ptr<PrinterPort> makeSystemPrinter(std::function<bool()> endRequested) {
  SpoolerWaits waits;
  waits.endRequested = std::move(endRequested);
  return std::make_unique<SpoolerPrinterPort>(makeCupsLink(std::move(waits)));
}

#else

namespace {

class NoPrinterPort : public PrinterPort {
 public:
  PrinterStatus send(std::uint8_t) override { return PrinterStatus::kPaperOut; }
};

}  // namespace

std::unique_ptr<PrinterPort> makeSystemPrinter(std::function<bool()>) {
  return std::make_unique<NoPrinterPort>();
}

#endif

}  // namespace korvane
