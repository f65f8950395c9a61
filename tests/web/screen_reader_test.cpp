// What the page hands a screen reader: the rows of each screen as plain text, drawings left out,
// and the response graph described in words from the labels written on it.
#include "platform/web/reader/screen_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/session.h"

namespace korvane::testing {
namespace {

ReaderScreen readAfter(const char* keys) {
  Session session(keys);
  session.runProgram();
  return readerScreen(session.con().display());
}

TEST(ScreenReader, TheMenuIsItsRowsWithoutTrailingBlanks) {
  const ReaderScreen screen = readAfter(" ");
  EXPECT_EQ(screen.rows[2], "                        LOUDSPEAKER ANALYSIS PROGRAM");
  EXPECT_EQ(screen.rows[9], "                   1. CALCULATE DRIVER PARAMETERS");
  EXPECT_EQ(screen.rows[21], "                           ENTER SELECTION (1-9)");
  EXPECT_EQ(screen.rows[0], "");
  EXPECT_EQ(screen.graph, "");
}

TEST(ScreenReader, AnAnswerBeingTypedReadsWithoutTheInputMark) {
  Session session(" 2WOO");
  session.runProgram();
  const ReaderScreen screen = readerScreen(session.con().display());
  int found = 0;
  for (int row = 1; row <= kGridRows; ++row) {
    // The mark after the typed letters is a drawing, not a character.
    if (session.trimmedRow(row).find("WOO") != std::string::npos) {
      ++found;
      EXPECT_NE(screen.rows[row - 1].find("WOO"), std::string::npos);
      EXPECT_EQ(screen.rows[row - 1].back(), 'O');
    }
  }
  EXPECT_EQ(found, 1);
}

TEST(ScreenReader, GraphsAreDescribedFromTheirLabels) {
  struct Case {
    const char* keys;
    const char* graph;
  };
  const Case cases[] = {
      // Item 3, a vented box of a volume and tuning typed in: both on the graph.
      {" 3WOOFER\n0.4\n2\n30\n1.5\n32\n",
       "Graph of the predicted bass response of WOOFER: level in dB from +10 to -40 upward, "
       "against frequency from 20 to 200 hertz across. VB= 1.50 FT^3 FB=32.0 HZ."},
      // Item 4, a sealed box: no tuning to tell.
      {" 4TEST\n.6446\n1.44\n30\n.9\nny",
       "Graph of the predicted bass response of TEST: level in dB from +10 to -40 upward, "
       "against frequency from 20 to 200 hertz across. VB= 1.55 FT^3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const ReaderScreen screen = readAfter(c.keys);
    EXPECT_EQ(screen.graph, c.graph);
    EXPECT_EQ(screen.rows[20], "                             FREQUENCY (HERTZ)");
  }
}

}  // namespace
}  // namespace korvane::testing
