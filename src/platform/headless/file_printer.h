// A printer that writes every byte to a file, and can report a fault at a chosen byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "console/printer_stream.h"

namespace korvane {

class FilePrinterPort : public PrinterPort {
 public:
  // Throws std::runtime_error when the file cannot be created. faultAt counts bytes from 1;
  // 0 means no fault. The failing byte itself is not written.
  FilePrinterPort(const std::string& path, PrinterStatus fault = PrinterStatus::kReady,
                  std::uint64_t faultAt = 0);
  ~FilePrinterPort() override;
  FilePrinterPort(const FilePrinterPort&) = delete;
  FilePrinterPort& operator=(const FilePrinterPort&) = delete;

  // Writes the byte to the file at once, so a write that fails (a full disk) is the input/output
  // error of this very byte.
  PrinterStatus send(std::uint8_t byte) override;
  // Closes the file at the end of the run; throws std::runtime_error when closing fails.
  void close();

 private:
  std::string path_;
  std::FILE* file_;
  PrinterStatus fault_;
  std::uint64_t faultAt_;
  std::uint64_t sent_ = 0;
};

}  // namespace korvane
