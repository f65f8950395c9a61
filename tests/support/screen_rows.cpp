// Blocks of screen rows compared at once, with the whole screen on failure.
#include "support/screen_rows.h"

#include <vector>

namespace korvane::testing {
namespace {

::testing::AssertionResult compare(const Session& s, const std::vector<ExpectedRow>& rows) {
  std::string differences;
  for (const ExpectedRow& expected : rows) {
    const std::string shown = s.trimmedRow(expected.row);
    if (shown == expected.text) continue;
    differences += "row " + std::to_string(expected.row) + ": expected \"" +
                   std::string(expected.text) + "\"\n        shown \"" + shown + "\"\n";
  }
  if (differences.empty()) return ::testing::AssertionSuccess();
  std::string screen;
  for (int r = 1; r <= kGridRows; ++r) {
    // The blank added on its own: GCC 12 at -O3 warns falsely (-Wrestrict) on "" + std::string.
    if (r < 10) screen += ' ';
    screen += std::to_string(r) + " |" + s.row(r) + "|\n";
  }
  return ::testing::AssertionFailure() << differences << "the screen:\n" << screen;
}

}  // namespace

::testing::AssertionResult rowsAre(const Session& s, int first,
                                   std::initializer_list<std::string_view> texts) {
  std::vector<ExpectedRow> rows;
  for (const std::string_view text : texts)
    rows.push_back({first + static_cast<int>(rows.size()), text});
  return compare(s, rows);
}

::testing::AssertionResult rowsAre(const Session& s, std::initializer_list<ExpectedRow> rows) {
  return compare(s, std::vector<ExpectedRow>(rows));
}

}  // namespace korvane::testing
