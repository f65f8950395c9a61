// Printer text for assertions: each line followed by the carriage return and line feed it ends
// with.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace korvane::testing {

inline std::string printerLines(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (const std::string_view line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace korvane::testing
