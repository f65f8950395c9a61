// Comparing blocks of screen rows at once: every differing row is named, and the whole screen is
// printed with row numbers, so a failure shows where the dialogue went instead of one bare row.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "support/session.h"

namespace korvane::testing {

// One expected row: its number (1..25) and its text without trailing blanks.
struct ExpectedRow {
  int row;
  std::string_view text;
};

// The rows from first on, one after another, read as trimmedRow gives them.
::testing::AssertionResult rowsAre(const Session& s, int first,
                                   std::initializer_list<std::string_view> texts);
// The rows named, in any order.
::testing::AssertionResult rowsAre(const Session& s, std::initializer_list<ExpectedRow> rows);

}  // namespace korvane::testing
