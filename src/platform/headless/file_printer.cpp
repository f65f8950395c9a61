// The file printer.
#include "platform/headless/file_printer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace korvane {

FilePrinterPort::FilePrinterPort(const std::string& path, PrinterStatus fault,
                                 std::uint64_t faultAt)
    : file_(std::fopen(path.c_str(), "wb")), fault_(fault), faultAt_(faultAt) {
  if (file_ == nullptr) {
    throw std::runtime_error("cannot create printer file " + path + ": " + std::strerror(errno));
  }
}

FilePrinterPort::~FilePrinterPort() {
  std::fclose(file_);
}

PrinterStatus FilePrinterPort::send(std::uint8_t byte) {
  ++sent_;
  if (faultAt_ != 0 && sent_ >= faultAt_) return fault_;
  // A full disk shows as an I/O error of the printer: the bytes did not arrive.
  if (std::fputc(byte, file_) == EOF) return PrinterStatus::kIoError;
  return PrinterStatus::kReady;
}

void FilePrinterPort::finishJob() {
  std::fflush(file_);
}

}  // namespace korvane
