// Decimal text through std::to_chars, which knows no locale.
#include "analysis/decimal_text.h"

#include <charconv>
#include <string_view>
#include <system_error>

namespace korvane {

void appendDecimal(std::string& out, double value, int decimals) {
  char text[400];  // the widest double in fixed form, 309 digits, with the decimals asked here
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc{}) {  // only for more decimals than any export asks
    out += '0';
    return;
  }
  const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
  const bool negativeZero = written.size() > 1 && written[0] == '-' &&
                            written.find_first_not_of("-0.") == std::string_view::npos;
  out += negativeZero ? written.substr(1) : written;
}

std::string decimalText(double value, int decimals) {
  std::string out;
  appendDecimal(out, value, decimals);
  return out;
}

}  // namespace korvane
