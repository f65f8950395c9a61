// With no spooler built in, the printer is never ready.
#include "platform/printer/system_printer.h"

namespace korvane {
namespace {

class NoPrinterPort : public PrinterPort {
 public:
  PrinterStatus send(std::uint8_t) override { return PrinterStatus::kPaperOut; }
};

}  // namespace

std::unique_ptr<PrinterPort> makeSystemPrinter() {
  return std::make_unique<NoPrinterPort>();
}

}  // namespace korvane
