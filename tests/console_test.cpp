// The console as a dialogue sees it: the fit rule, wrapping, scrolling and the line editor.
#include "console/console.h"

#include <gtest/gtest.h>

#include "support/session.h"

namespace korvane::testing {
namespace {

TEST(Console, TextThatDoesNotFitStartsOnTheNextRow) {
  Session s("");
  s.con().placeCursor(1, 75);
  s.con().writeText("ABCDEFGHIJ");
  EXPECT_EQ(s.trimmedRow(1), "");
  EXPECT_EQ(s.trimmedRow(2), "ABCDEFGHIJ");
  s.con().placeCursor(5, 71);
  s.con().writeText("ABCDEFGHIJ");
  EXPECT_EQ(s.trimmedRow(5), std::string(70, ' ') + "ABCDEFGHIJ");
  EXPECT_EQ(s.con().cursorRow(), 6);
  EXPECT_EQ(s.con().cursorColumn(), 1);
}

}  // namespace
}  // namespace korvane::testing
