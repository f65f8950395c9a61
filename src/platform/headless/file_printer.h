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

  PrinterStatus send(std::uint8_t byte) override;
  void finishJob() override;

 private:
  std::FILE* file_;
  PrinterStatus fault_;
  std::uint64_t faultAt_;
  std::uint64_t sent_ = 0;
};

}  // namespace korvane
