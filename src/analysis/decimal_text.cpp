// Decimal text through std::to_chars, which knows no locale; where the C++ library has no
// to_chars for doubles (the browser build's), through snprintf with its decimal mark made a point.
#include "analysis/decimal_text.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace korvane {
namespace {

// The widest double in fixed form has 309 digits; the exports ask for a few decimals.
constexpr std::size_t kLongest = 400;

// The value in fixed form in text, or empty when it does not fit.
std::string_view fixedForm(char (&text)[kLongest], double value, int decimals) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const auto result =
      std::to_chars(text, text + kLongest, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc{}) return {};
  return {text, static_cast<std::size_t>(result.ptr - text)};
#else
  const int length = std::snprintf(text, kLongest, "%.*f", decimals, value);
  if (length < 0 || static_cast<std::size_t>(length) >= kLongest) return {};
  // %f groups no digits, so a comma can only be a locale's decimal mark.
  for (int i = 0; i < length; ++i) {
    if (text[i] == ',') text[i] = '.';
  }
  return {text, static_cast<std::size_t>(length)};
#endif
}

}  // namespace

void appendDecimal(std::string& out, double value, int decimals) {
  char text[kLongest];
  const std::string_view written = fixedForm(text, value, decimals);
  if (written.empty()) {  // only for more decimals than any export asks
    out += '0';
    return;
  }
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
