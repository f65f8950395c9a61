// What the page hands a screen reader: the rows of each screen as plain text, drawings left out,
// and the response graph described in words from its labels and the points it drew.
#include "platform/web/reader/screen_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

TEST(ScreenReader, GraphsAreDescribedFromTheirLabelsAndTheirCurve) {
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
    EXPECT_EQ(screen.graph.substr(0, std::string(c.graph).size()), c.graph);
    EXPECT_EQ(screen.rows[20], "                             FREQUENCY (HERTZ)");
  }
}

// The frequency the description gives after words ("through -3 dB at "), or -1 without them.
double hertzAfter(const std::string& graph, const std::string& words) {
  const std::size_t at = graph.find(words);
  return at == std::string::npos ? -1 : std::atof(graph.c_str() + at + words.size());
}

// The sentence of the description that begins with words, up to "hertz." (a level holds a
// point); "" where there is none.
std::string sentenceFrom(const std::string& graph, const std::string& words) {
  const std::size_t at = graph.find(words);
  if (at == std::string::npos) return "";
  const std::size_t end = graph.find("hertz.", at);
  return graph.substr(at, end == std::string::npos ? end : end + 6 - at);
}

// Where the response table first reaches a level, on the straight line between its entries; -1
// where it never does.
double tableCrossing(const DesignState& state, double levelDb) {
  for (int f = 25; f <= 200; f += 5) {
    const double below = state.responseDb[f - 5], above = state.responseDb[f];
    if (below < levelDb && above >= levelDb) return f - 5 + 5 * (levelDb - below) / (above - below);
  }
  return -1;
}

TEST(ScreenReader, TheCurveIsToldFromTheResponseTableItDrew) {
  const struct {
    const char* keys;
    const char* peak;  // what the description says of the peak and the cut, or ""
    const char* cut;
  } cases[] = {
      // Item 3, a vented box tuned high in a small box: a hump of nearly 5 dB.
      {" 3WOOFER\n0.5\n2\n30\n1\n45\n", " Peak +4.9 dB at 65 hertz.", ""},
      // Item 4, a sealed box.
      {" 4TEST\n.6446\n1.44\n30\n.9\nny", " Peak +0.7 dB at 70 hertz.", ""},
      // A tiny vented box tuned to 100 Hz: cut at the graph's floor below 35 Hz, never up to -3.
      {" 3SMALL\n0.4\n2\n80\n0.1\n100\n", "", " Cut off at -40 dB from 20 to 30 hertz."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Session session(c.keys);
    session.runProgram();
    const std::string graph = readerScreen(session.con().display()).graph;
    SCOPED_TRACE(graph);
    for (const double levelDb : {-3.0, -10.0}) {
      char words[32];
      std::snprintf(words, sizeof words, "through %+.0f dB at ", levelDb);
      const double expected = tableCrossing(session.state, levelDb);
      if (expected < 0) {
        EXPECT_EQ(hertzAfter(graph, words), -1) << words;
      } else {
        EXPECT_NEAR(hertzAfter(graph, words), expected, 1) << words;
      }
    }
    for (const int f : {20, 40, 60, 80, 100, 140, 200}) {
      char level[48];
      std::snprintf(level, sizeof level, "%d hertz %+.1f dB", f, session.state.responseDb[f]);
      EXPECT_NE(graph.find(level), std::string::npos) << level;
    }
    EXPECT_EQ(sentenceFrom(graph, " Peak"), c.peak);
    EXPECT_EQ(sentenceFrom(graph, " Cut off"), c.cut);
  }
}

TEST(ScreenReader, OnlyTheGraphItselfIsDescribedAsAGraph) {
  for (const char* keys : {
           // The graph's axis title typed as a driver's name, on a screen of questions.
           " 3FREQUENCY (HERTZ)\n0.4\n",
           // The screen that follows a graph, once a key has taken it away.
           " 3WOOFER\n0.4\n2\n30\n1.5\n32\n ",
       }) {
    SCOPED_TRACE(keys);
    const ReaderScreen screen = readAfter(keys);
    EXPECT_EQ(screen.graph, "");
    EXPECT_TRUE(std::any_of(screen.rows.begin(), screen.rows.end(), [](const std::string& row) {
      return row.find("FREQUENCY (HERTZ)") != std::string::npos ||
             row.find("'P'") != std::string::npos;
    }));
  }
}

}  // namespace
}  // namespace korvane::testing
