// The file printer.
#include "platform/headless/file_printer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace korvane {

FilePrinterPort::FilePrinterPort(const std::string& path, PrinterStatus fault,
                                 std::uint64_t faultAt)
    : path_(path), file_(std::fopen(path.c_str(), "wb")), fault_(fault), faultAt_(faultAt) {
  if (file_ == nullptr) {
    throw std::runtime_error("cannot create printer file " + path + ": " + std::strerror(errno));
  }
  // Unbuffered: a buffered byte would fail only at a later flush, after the report had gone
  // through as printed.
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

FilePrinterPort::~FilePrinterPort() {
  if (file_ != nullptr) std::fclose(file_);
}

PrinterStatus FilePrinterPort::send(std::uint8_t byte) {
  ++sent_;
  if (faultAt_ != 0 && sent_ >= faultAt_) return fault_;
  // A full disk shows as an I/O error of the printer: the byte did not arrive.
  if (std::fputc(byte, file_) == EOF) return PrinterStatus::kIoError;
  return PrinterStatus::kReady;
}

void FilePrinterPort::close() {
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) {
    throw std::runtime_error("cannot write printer file " + path_ + ": " + std::strerror(errno));
  }
}

}  // namespace korvane
