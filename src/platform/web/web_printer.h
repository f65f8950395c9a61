// The printer of the page: each report becomes an entry of the page's "Printed reports" list.
#pragma once

#include <cstdint>
#include <vector>

#include "console/printer_stream.h"

namespace korvane {

class WebPrinterPort final : public PrinterPort {
 public:
  // Gathers the byte; the page's printer is always ready.
  PrinterStatus send(std::uint8_t byte) override;
  // Hands what was printed since the last wait to the page as one report; nothing when empty.
  void finishJob() override;

 private:
  std::vector<std::uint8_t> report_;
};

}  // namespace korvane
