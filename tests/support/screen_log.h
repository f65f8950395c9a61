// Reading one screen back out of the record of waits that Session::screens() keeps.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

// The 25 rows (blanks at the end trimmed) of the first screen recorded under a header that
// begins with header ("--- pause 4"); empty when there is none.
inline std::vector<std::string> firstScreenAt(const std::string& log, std::string_view header) {
  std::istringstream in(log);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(header, 0) != 0) continue;
    while (rows.size() < 25 && std::getline(in, line)) {
      line.erase(line.find_last_not_of(' ') + 1);
      rows.push_back(line);
    }
    break;
  }
  return rows;
}

}  // namespace korvane::testing
