// The console as a dialogue sees it: the fit rule, wrapping, scrolling, the line editor, keys,
// lines and the printer stream.
#include "console/console.h"

#include <gtest/gtest.h>

#include "console/font.h"
#include "state/failure.h"
#include "support/session.h"

namespace korvane::testing {
namespace {

// Drives a Console through Session, which is given the keys to be typed and lets the test read
// back rows, cursor, canvas and the screens kept at each wait. Calls that cannot fail go straight
// to s.con(); reads and calls expected to fail go through s.run, which hands back a Failure's code
// as an optional. Rows and columns count from 1 on a grid of 25 by 80, each cell being 8 by 8
// pixels, so text and drawings share one canvas.
std::string blanks(int n) {
  return std::string(n, ' ');
}

// From column 75 only 6 cells are left for 10 characters, so the text moves down whole. From
// column 71 it fits exactly, and the cursor goes on to the next row at once.
TEST(ConsoleText, FitRuleMovesATextThatDoesNotFitToTheNextRow) {
  Session s("");
  s.con().placeCursor(1, 75);
  s.con().writeText("ABCDEFGHIJ");
  EXPECT_EQ(s.trimmedRow(1), "");
  EXPECT_EQ(s.trimmedRow(2), "ABCDEFGHIJ");

  s.con().placeCursor(5, 71);
  s.con().writeText("ABCDEFGHIJ");
  EXPECT_EQ(s.row(5), blanks(70) + "ABCDEFGHIJ");
  EXPECT_EQ(s.con().cursorRow(), 6);
  EXPECT_EQ(s.con().cursorColumn(), 1);
}

// 81 characters fit on no row, so the text leaves row 3 even though the cursor stands at column 1,
// and OLD survives there.
TEST(ConsoleText, TextLongerThanARowStartsOnTheNextRowAndWraps) {
  Session s("");
  s.con().placeCursor(3, 1);
  s.con().writeText("OLD");
  s.con().placeCursor(3, 1);
  s.con().writeText(std::string(80, 'A') + "B");
  EXPECT_EQ(s.trimmedRow(3), "OLD");
  EXPECT_EQ(s.row(4), std::string(80, 'A'));
  EXPECT_EQ(s.trimmedRow(5), "B");
  EXPECT_EQ(s.con().cursorColumn(), 2);
}

TEST(ConsoleText, WritingReplacesTheWholeCellDrawingsIncluded) {
  Session s("");
  s.con().drawLine(0, 0, 639, 0);
  s.con().placeCursor(1, 2);
  s.con().writeText("A");
  // A cell holding no known character reads back as a braille sign of 3 bytes, so the first three
  // cells take 3 + 1 + 3 = 7 bytes. The A has no trace of the line through it.
  EXPECT_EQ(s.row(1).substr(0, 7), "⠉A⠉");
}

// The cursor stays on row 24 while the canvas moves up 8 pixels, so the drawn line goes from y =
// 199 to 191 and the freed bottom is dark.
TEST(ConsoleText, LineEndsOnRows24And25ScrollTheWholeCanvas) {
  Session s("");
  s.con().placeCursor(24, 1);
  s.con().writeText("LAST");
  s.con().drawLine(0, 199, 639, 199);  // a line along the bottom of row 25
  s.con().endLine();
  EXPECT_EQ(s.con().cursorRow(), 24);
  EXPECT_EQ(s.trimmedRow(23), "LAST");
  EXPECT_TRUE(s.con().display().canvas.pixel(5, 191));
  EXPECT_FALSE(s.con().display().canvas.pixel(5, 199));

  s.con().placeCursor(25, 1);
  s.con().writeText("BOTTOM");
  s.con().endLine();
  // Ending a line on row 25 scrolls too, but puts the cursor back on row 24, next to the text that
  // has just moved up there.
  EXPECT_EQ(s.con().cursorRow(), 24);
  EXPECT_EQ(s.trimmedRow(24), "BOTTOM");
  EXPECT_EQ(s.trimmedRow(22), "LAST");
}

TEST(ConsoleText, PlaceCursorOutsideTheGridFailsWithCode5) {
  Session s("");
  struct Case {
    int row, column;
    bool fails;
  } cases[] = {{1, 1, false}, {25, 80, false}, {0, 1, true}, {26, 1, true},
               {1, 0, true},  {1, 81, true},   {-3, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.column);
    // The optional is empty when placeCursor succeeds, so has_value tells the two kinds of case
    // apart.
    auto code = s.run([&](Console& con, DesignState&) { con.placeCursor(c.row, c.column); });
    EXPECT_EQ(code.has_value(), c.fails);
    if (c.fails) {
      EXPECT_EQ(*code, kInvalidOperation);
    }
  }
}

// Leading blanks are dropped and trailing ones kept. A comma ends the field, unless the field
// opens with a quote; then it runs to the closing quote and the rest is ignored. A quote further
// in is an ordinary character. A number is read from the start of the field as far as it goes:
// 12abc gives 12, abc gives 0.
TEST(ConsoleRead, FieldsOfTypedLines) {
  struct Case {
    const char* keys;
    double number;
    const char* text;
  } cases[] = {
      {"\n", 0, ""},
      {"abc\n", 0, "abc"},
      {"12abc\n", 12, "12abc"},
      {"   7.5\n", 7.5, "7.5"},
      {"1,5\n", 1, "1"},
      {"\"A, B\" rest\n", 0, "A, B"},
      {"\"OPEN\n", 0, "OPEN"},
      {"WOOFER  \n", 0, "WOOFER  "},
      {"  LEAD\n", 0, "LEAD"},
      {"   \n", 0, ""},
      {",A\n", 0, ""},
      {"  ,A\n", 0, ""},
      {"  \"X,Y\"\n", 0, "X,Y"},
      {"\"A\",B\n", 0, "A"},
      {"\"\"\n", 0, ""},
      {"AB\"C,D\n", 0, "AB\"C"},
      {"A \"B\" C\n", 0, "A \"B\" C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Reading uses up the keys, so the number and the text each need a session of their own.
    Session numbers(c.keys);
    // -1 and "unset" differ from every expected value, so a read that stored nothing would show.
    double number = -1;
    numbers.run([&](Console& con, DesignState&) { number = con.readNumber(""); });
    EXPECT_EQ(number, c.number);
    Session texts(c.keys);
    std::string text = "unset";
    texts.run([&](Console& con, DesignState&) { text = con.readText(""); });
    EXPECT_EQ(text, c.text);
  }
}

TEST(ConsoleRead, PromptEchoAndLineEnd) {
  Session s("42\n");
  s.con().placeCursor(7, 1);
  double value = 0;
  s.run([&](Console& con, DesignState&) { value = con.readNumber("ENTER IT"); });
  EXPECT_EQ(value, 42);
  EXPECT_EQ(s.trimmedRow(7), "ENTER IT? 42");
  EXPECT_EQ(s.con().cursorRow(), 8);
  EXPECT_EQ(s.con().cursorColumn(), 1);
}

// Backspace and Left both erase the last character and do nothing on an empty line, so the prompt
// is never eaten. Esc drops the whole line; the other special keys listed are ignored. The row is
// checked as well, because the stored text and the screen must stay in step.
TEST(ConsoleRead, EditingKeys) {
  struct Case {
    const char* keys;
    const char* text;
    const char* row;  // the row as left on the screen
  } cases[] = {
      {"AB<Bksp>C\n", "AC", "? AC"},
      {"AB<Left>C\n", "AC", "? AC"},
      {"<Bksp><Bksp>X\n", "X", "? X"},
      {"ABC<Esc>D\n", "D", "? D"},
      {"A<Up><F1><Tab><Right><#200>B\n", "AB", "? AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s(c.keys);
    std::string text;
    s.run([&](Console& con, DesignState&) { text = con.readText(""); });
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(s.trimmedRow(1), c.row);
  }
}

// The 256th character is neither stored nor echoed, yet Enter is still taken.
TEST(ConsoleRead, TheLineHoldsAtMost255Characters) {
  Session s(std::string(256, 'X') + "\n");
  std::string text;
  s.run([&](Console& con, DesignState&) { text = con.readText(""); });
  EXPECT_EQ(text, std::string(255, 'X'));
  // "? " and 255 characters: rows 1 to 3 full, 17 cells on row 4.
  EXPECT_EQ(s.trimmedRow(4), std::string(17, 'X'));
  EXPECT_EQ(s.con().cursorRow(), 5);
}

// The prompt's 2 cells and 79 letters make 81, so the last letter stands alone on row 2. The first
// erase blanks it; the second must step back to column 80 of row 1.
TEST(ConsoleRead, ErasingAcrossARowStartBlanksTheLastCellOfThePreviousRow) {
  Session s(std::string(79, 'Z') + "<Bksp><Bksp>\n");
  std::string text;
  s.run([&](Console& con, DesignState&) { text = con.readText(""); });
  EXPECT_EQ(text, std::string(77, 'Z'));
  EXPECT_EQ(s.row(1), "? " + std::string(77, 'Z') + " ");
  EXPECT_EQ(s.trimmedRow(2), "");
}

TEST(ConsoleRead, TheInputMarkIsShownWhileAKeyIsAwaited) {
  Session s("A");
  // The keys hold no Enter, and the outcome of run is not looked at; what counts is the screen
  // kept at each wait for a key.
  s.run([&](Console& con, DesignState&) { con.readText("Q"); });
  const std::string screens = s.screens();
  // The second wait shows "Q? A" and the inverted cell after it.
  const auto second = screens.find("--- key", 1);
  ASSERT_NE(second, std::string::npos);
  // The inverted cell takes more than one byte, hence the 8 spare bytes beyond the 80 columns.
  const std::string row1 = screens.substr(screens.find('\n', second) + 1, 80 + 8);
  EXPECT_EQ(row1.substr(0, 4), "Q? A");
  EXPECT_EQ(row1.substr(4, 3), "⣿");
  // Once the line ends the mark is gone.
  EXPECT_EQ(s.con().display().canvas.cell(1, 5), glyph(' '));
}

// The typed value is about 1e310, above the largest double of about 1.8e308.
TEST(ConsoleRead, TypedNumberBeyondTheDoubleRangeFailsWithCode6) {
  Session s("9999999999E300\n");
  auto code = s.run([](Console& con, DesignState&) { con.readNumber(""); });
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, kOverflow);
}

TEST(ConsoleKeys, WaitTakesKeysInOrder) {
  Session s("<F1>x");
  std::string first, second;
  s.run([&](Console& con, DesignState&) {
    first = con.waitKey();
    second = con.waitKey();
  });
  // A function key arrives as two characters, the first of them zero, so the length must be given
  // or the string would end before it began.
  EXPECT_EQ(first, std::string("\0\x3b", 2));
  EXPECT_EQ(second, "x");
}

TEST(ConsoleScreens, TextScreenAndLegend) {
  Session s("");
  s.con().selectTextScreen();
  s.con().keyLegendOn();
  s.con().clearScreen();
  EXPECT_EQ(s.row(25),
            "1       2       3       4       5       6       7       8       9       0       ");
  // On the text screen the legend owns row 25, so the cursor may not go there while it is on. Its
  // ten fields of 8 columns fill the row exactly.
  auto code = s.run([](Console& con, DesignState&) { con.placeCursor(25, 1); });
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, kInvalidOperation);
  s.con().keyLegendOff();
  EXPECT_EQ(s.trimmedRow(25), "");
}

// A session starts on the graphics screen, so this selection must neither clear it nor move the
// cursor from column 9 + 4 = 13. Only clearScreen does both.
TEST(ConsoleScreens, SelectingTheShownScreenAgainChangesNothing) {
  Session s("");
  s.con().placeCursor(4, 9);
  s.con().writeText("KEEP");
  s.con().selectGraphicsScreen();
  EXPECT_EQ(s.trimmedRow(4), "        KEEP");
  EXPECT_EQ(s.con().cursorColumn(), 13);
  s.con().clearScreen();
  EXPECT_EQ(s.trimmedRow(4), "");
  EXPECT_EQ(s.con().cursorRow(), 1);
}

// The pause must not swallow the key that is already waiting; the next waitKey gets it.
TEST(ConsoleWait, KeysPressedDuringAPauseStayQueued) {
  Session s("7");
  std::string key;
  s.run([&](Console& con, DesignState&) {
    con.waitSeconds(4);
    key = con.waitKey();
  });
  EXPECT_EQ(key, "7");
  EXPECT_NE(s.screens().find("--- pause 4\n"), std::string::npos);
}

}  // namespace
}  // namespace korvane::testing
