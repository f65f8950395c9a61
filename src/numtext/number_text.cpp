// Placeholder until the number text forms land.
#include "numtext/number_text.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace korvane {
std::string formatMasked(std::string_view mask, double value) {
  return std::string(mask) + std::to_string(value);
}
std::string formatPlain(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%.16g ", value < 0 ? "" : " ", value);
  return buffer;
}
double parseNumber(std::string_view text) {
  return std::strtod(std::string(text).c_str(), nullptr);
}
}  // namespace korvane
