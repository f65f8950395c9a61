// The printer stream: the 80-column rule, CR LF, and a fault ending the output at its byte.
#include "console/printer_stream.h"

#include <gtest/gtest.h>

#include "state/failure.h"
#include "support/session.h"

namespace korvane::testing {
namespace {

TEST(PrinterStream, LinesWrapAtEightyColumns) {
  MemoryPrinter port;
  PrinterStream printer(port);
  printer.printText(std::string(100, 'A'));
  EXPECT_EQ(port.bytes, "\r\n" + std::string(80, 'A') + "\r\n" + std::string(20, 'A'));
  EXPECT_EQ(printer.column(), 20);

  port.bytes.clear();
  printer.printText(std::string(61, 'B'));  // 20 + 61 > 80: starts on a new line
  EXPECT_EQ(port.bytes, "\r\n" + std::string(61, 'B'));
  printer.printEndLine();
  EXPECT_EQ(printer.column(), 0);
  port.bytes.clear();
  printer.printText(std::string(80, 'C'));  // fits exactly, then the line ends by itself
  EXPECT_EQ(port.bytes, std::string(80, 'C') + "\r\n");
  EXPECT_EQ(printer.column(), 0);
}

TEST(PrinterStream, BytesOutsideThePrintableRangePrintAsBlanks) {
  MemoryPrinter port;
  PrinterStream printer(port);
  std::string text =
      "\x1b%-12345X@PJL\x1b"
      "E\f\r\n\t\x7f\x80\x9b\xff";
  text += '\0';
  printer.printText(text);
  printer.printEndLine();  // the printer's own line end stays
  EXPECT_EQ(port.bytes, " %-12345X@PJL E         \r\n");
  // Each byte still takes its column.
  port.bytes.clear();
  printer.printText(std::string(79, 'A') + "\x1b");
  EXPECT_EQ(port.bytes, std::string(79, 'A') + " \r\n");
}

TEST(PrinterStream, AFaultEndsTheOutputAtTheFailingByte) {
  struct Case {
    PrinterStatus status;
    std::int16_t code;
    std::uint64_t at;
    const char* sent;
  } cases[] = {
      {PrinterStatus::kPaperOut, kPrinterOutOfPaper, 1, ""},
      {PrinterStatus::kIoError, kDeviceIoError, 3, "AB"},
      {PrinterStatus::kTimeout, kPrinterTimeout, 5, "ABC\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    MemoryPrinter port;
    port.fault = c.status;
    port.faultAt = c.at;
    PrinterStream printer(port);
    std::int16_t code = 0;
    try {
      printer.printText("ABC");
      printer.printEndLine();
      printer.printText("DEF");
    } catch (const Failure& failure) {
      code = failure.code;
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(port.bytes, c.sent);
  }
}

}  // namespace
}  // namespace korvane::testing
