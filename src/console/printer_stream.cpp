// The printer stream: one byte at a time, the status read after each.
#include "console/printer_stream.h"

#include "console/font.h"
#include "state/failure.h"

namespace korvane {

void PrinterStream::sendByte(std::uint8_t byte) {
  switch (port_.send(byte)) {
    case PrinterStatus::kReady:
      return;
    case PrinterStatus::kPaperOut:
      throwFailure(kPrinterOutOfPaper);
    case PrinterStatus::kIoError:
      throwFailure(kDeviceIoError);
    case PrinterStatus::kTimeout:
      throwFailure(kPrinterTimeout);
  }
}

void PrinterStream::printText(std::string_view text) {
  if (column_ + static_cast<int>(text.size()) > 80) printEndLine();
  for (const char c : text) {
    // Printed as the screen shows it: a control byte of a loaded name must not reach the printer
    // as a command (ESC, form feed, a line end of its own).
    sendByte(static_cast<std::uint8_t>(shownCharacter(c)));
    if (++column_ == 80) printEndLine();
  }
}

void PrinterStream::printEndLine() {
  sendByte(13);
  sendByte(10);
  column_ = 0;
}

}  // namespace korvane
