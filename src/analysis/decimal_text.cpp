// Decimal text through std::to_chars, which knows no locale.
#include "analysis/decimal_text.h"

#include <charconv>
#include <system_error>

namespace korvane {

std::string decimalText(double value, int decimals) {
  char text[400];  // the widest double in fixed form, 309 digits, with the decimals asked here
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc{}) return "0";  // only for more decimals than any export asks
  std::string out(text, result.ptr);
  if (out.size() > 1 && out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) {
    out.erase(0, 1);
  }
  return out;
}

}  // namespace korvane
