// The printer stream: column count, 80-column wrap, CR LF line ends and the status after each byte.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvane {

enum class PrinterStatus { kReady, kPaperOut, kIoError, kTimeout };

// Where printer bytes go: a spooler, a file, a test port.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Sends one byte and returns the printer's status right after it.
  virtual PrinterStatus send(std::uint8_t byte) = 0;
  // Called when the program is about to wait or end: what was sent since is one finished job.
  virtual void finishJob() {}
};

class PrinterStream {
 public:
  explicit PrinterStream(PrinterPort& port) : port_(port) {}

  // Sends the text, each byte outside 32..126 as a blank, wrapping at column 80. Throws Failure
  // 27, 57 or 24 at the byte whose status reports a fault; earlier bytes stay sent.
  void printText(std::string_view text);
  void printEndLine();
  int column() const { return column_; }
  void finishJob() { port_.finishJob(); }

 private:
  void sendByte(std::uint8_t byte);
  PrinterPort& port_;
  int column_ = 0;
};

}  // namespace korvane
