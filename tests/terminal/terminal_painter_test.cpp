// The terminal painter: its bytes, replayed on a small model of a terminal, give the wanted
// picture; and what typing a key and drawing a whole screen cost in bytes.
#include "platform/terminal/terminal_painter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "shell/run_program.h"
#include "support/session.h"

namespace korvane {
namespace {

ScreenCells blankCells() {
  ScreenCells cells;
  cells.fill(" ");
  return cells;
}

int at(int row, int column) {
  return (row - 1) * kGridColumns + (column - 1);
}

// The part of a terminal the painter relies on: CSI row;col H, CSI 2J, CSI 0m, UTF-8 characters
// one column each, autowrap off. Anything else fails the test.
class TerminalModel {
 public:
  explicit TerminalModel(const ScreenCells& cells) : cells_(cells) {}

  void apply(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
        i = control(bytes, i);
        continue;
      }
      std::size_t length = 1;
      while (i + length < bytes.size() && (bytes[i + length] & 0xC0) == 0x80) ++length;
      ASSERT_TRUE(row_ >= 1 && row_ <= kGridRows && column_ >= 1 && column_ <= kGridColumns)
          << "text written with the cursor off the grid";
      cells_[at(row_, column_)] = bytes.substr(i, length);
      if (column_ < kGridColumns) ++column_;
      i += length;
    }
  }
  const ScreenCells& cells() const { return cells_; }

 private:
  std::size_t control(const std::string& bytes, std::size_t i) {
    EXPECT_EQ(bytes.at(i + 1), '[');
    std::size_t end = i + 2;
    while (end < bytes.size() && (bytes[end] == ';' || (bytes[end] >= '0' && bytes[end] <= '9'))) {
      ++end;
    }
    const std::string parameters = bytes.substr(i + 2, end - i - 2);
    const char final = bytes.at(end);
    if (final == 'H') {
      row_ = std::stoi(parameters.substr(0, parameters.find(';')));
      column_ = std::stoi(parameters.substr(parameters.find(';') + 1));
    } else if (final == 'J') {
      EXPECT_EQ(parameters, "2");
      cells_.fill(" ");
    } else {
      EXPECT_EQ(final, 'm');
      EXPECT_EQ(parameters, "0");
    }
    return end + 1;
  }

  ScreenCells cells_;
  int row_ = 0;  // unknown until placed
  int column_ = 0;
};

// A screen from a seed: blanks with text and braille cells sprinkled at changing densities.
ScreenCells sprinkled(std::uint32_t seed, int percent) {
  static const char* const kCells[] = {"A", "7", "?", "\xe2\xa3\xbf", "\xe2\xa0\x81", "."};
  ScreenCells cells = blankCells();
  for (std::string& cell : cells) {
    seed = seed * 1664525u + 1013904223u;
    if (static_cast<int>((seed >> 8) % 100) < percent) cell = kCells[(seed >> 20) % 6];
  }
  return cells;
}

TEST(TerminalPainter, ReplayedBytesGiveTheWantedPicture) {
  struct Pair {
    std::uint32_t shownSeed;
    int shownPercent;
    std::uint32_t wantedSeed;
    int wantedPercent;
  };
  const Pair pairs[] = {{1, 0, 2, 5},   {3, 5, 4, 5},     {5, 30, 6, 30}, {7, 100, 8, 100},
                        {9, 50, 9, 60}, {10, 100, 11, 0}, {12, 2, 12, 3}};
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.wantedSeed);
    const ScreenCells shown = sprinkled(pair.shownSeed, pair.shownPercent);
    const ScreenCells wanted = sprinkled(pair.wantedSeed, pair.wantedPercent);
    TerminalModel terminal(shown);
    terminal.apply(paintChanges(shown, wanted));
    EXPECT_EQ(terminal.cells(), wanted);
    TerminalModel fresh(sprinkled(99, 50));  // whatever was there before
    fresh.apply(paintAll(wanted));
    EXPECT_EQ(fresh.cells(), wanted);
  }
}

TEST(TerminalPainter, SendsOnlyChangedCellsWithFewPlacements) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changed;  // (row, column) set to "X"
    std::string bytes;
  };
  const Case cases[] = {
      {"nothing changed", {}, ""},
      {"one cell", {{24, 10}}, "\x1b[24;10HX"},
      {"a run", {{3, 1}, {3, 2}, {3, 3}}, "\x1b[3;1HXXX"},
      {"a short gap is written over", {{5, 10}, {5, 14}}, "\x1b[5;10HX   X"},
      {"a long gap is jumped", {{5, 10}, {5, 30}}, "\x1b[5;10HX\x1b[5;30HX"},
      {"the next row is placed anew", {{5, 80}, {6, 1}}, "\x1b[5;80HX\x1b[6;1HX"},
      {"column 80 then 80 of the next row", {{24, 80}, {25, 80}}, "\x1b[24;80HX\x1b[25;80HX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenCells wanted = blankCells();
    // Not = "X": GCC 12 at -O3 warns falsely (-Wrestrict) on assigning that literal here.
    for (const auto& [row, column] : c.changed) wanted[at(row, column)] = std::string(1, 'X');
    EXPECT_EQ(paintChanges(blankCells(), wanted), c.bytes);
  }
}

TEST(TerminalPainter, TextScreenControlBytesShowBlank) {
  Display display;
  display.textMode = true;
  display.textRows[0] = std::string(kGridColumns, 'a');
  display.textRows[0][1] = '\x1b';
  display.textRows[0][2] = '\x7f';
  display.textRows[0][3] = '\xe9';
  const ScreenCells cells = screenCells(display);
  EXPECT_EQ(cells[0], "a");
  EXPECT_EQ(cells[1], " ");
  EXPECT_EQ(cells[2], " ");
  EXPECT_EQ(cells[3], " ");
  EXPECT_EQ(cells[4], "a");
}

TEST(TerminalPainter, AsciiGraphicsGoByTheBrailleDots) {
  struct Case {
    Canvas::Cell bits;
    std::string braille;
    std::string ascii;
  };
  const Case cases[] = {
      {{0x80, 0, 0, 0, 0, 0, 0, 0}, "\u2801", "'"},                       // one dot, upper half
      {{0, 0x08, 0x08, 0, 0, 0, 0, 0}, "\u2818", "'"},                    // dots 4 and 5
      {{0, 0, 0, 0, 0, 0, 0x01, 0}, "\u2880", "."},                       // dot 8
      {{0, 0, 0, 0, 0xFF, 0, 0, 0}, "\u2824", "."},                       // dots 3 and 6
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, "\u2847", ":"},  // left column
      {{0x80, 0, 0, 0, 0, 0, 0x01, 0}, "\u2881", ":"},
      {{0x80, 0x80, 0x80, 0x80, 0xFF, 0x80, 0x80, 0x80}, "\u2867", "#"},  // a crossing: 5 dots
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "\u28FF", "#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.braille);
    Display display;
    display.canvas.setCell(3, 7, c.bits);
    EXPECT_EQ(screenCells(display)[at(3, 7)], c.braille);
    EXPECT_EQ(screenCells(display, GraphicCells::kAscii)[at(3, 7)], c.ascii);
  }
}

// Paints the console's displays as the terminal front end does, with keys from a list.
class PaintingFrontend : public Frontend {
 public:
  explicit PaintingFrontend(std::vector<std::string> keys) : keys_(std::move(keys)) {}
  void show(const Display& display) override {
    const ScreenCells cells = screenCells(display);
    paints.push_back(paints.empty() ? paintAll(cells) : paintChanges(shown_, cells));
    shown_ = cells;
  }
  void waitKeys(KeyQueue& queue) override {
    if (next_ == keys_.size()) throw ScriptEnded{};
    queue.push(keys_[next_++]);
  }
  void pause(int, KeyQueue&) override {}
  void restore() override {}

  std::vector<std::string> paints;

 private:
  std::vector<std::string> keys_;
  std::size_t next_ = 0;
  ScreenCells shown_;
};

TEST(TerminalPainter, AnEchoedKeyCostsAtMost16Bytes) {
  PaintingFrontend frontend({"1", "2", ".", "5", std::string(1, '\b'), "\r"});
  testing::MemoryPrinter printer;
  Console con(frontend, printer);
  con.selectGraphicsScreen();
  con.clearScreen();
  con.placeCursor(20, 30);
  EXPECT_EQ(con.readNumber("VALUE"), 12.0);
  ASSERT_EQ(frontend.paints.size(), 6u);  // the prompt, then after each key but Enter
  for (std::size_t i = 1; i < frontend.paints.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(frontend.paints[i].size(), 16u);
    EXPECT_FALSE(frontend.paints[i].empty());
  }
  RecordProperty("bytesPerEchoedKey", static_cast<int>(frontend.paints[1].size()));
}

TEST(TerminalPainter, AFullRedrawStaysUnder8KB) {
  // The program's title and menu as drawn, and a screen of braille in every cell.
  PaintingFrontend frontend({" ", "9"});
  testing::MemoryPrinter printer;
  Console con(frontend, printer);
  DesignState state;
  PosixDisk disk;
  runProgram(con, disk, state);
  ASSERT_GE(frontend.paints.size(), 2u);
  for (const std::string& paint : frontend.paints) EXPECT_LT(paint.size(), 8192u);
  RecordProperty("bytesForTheTitleWhole", static_cast<int>(frontend.paints[0].size()));

  ScreenCells allBraille;
  allBraille.fill("\xe2\xa3\xbf");
  const std::string worst = paintAll(allBraille);
  EXPECT_LT(worst.size(), 8192u);
  RecordProperty("bytesForBrailleEverywhere", static_cast<int>(worst.size()));
}

// The grid's first cell on terminals of several sizes: centred, the odd column or row left over
// on the right or below, the corner on a terminal that is only just big enough.
TEST(TerminalPainter, TheGridIsCentredOnALargerTerminal) {
  struct Case {
    int columns, rows;
    int row, column;
  } cases[] = {
      {80, 25, 1, 1}, {81, 26, 1, 1}, {82, 27, 2, 2}, {100, 30, 3, 11}, {120, 40, 8, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    const GridOrigin origin = centredOrigin(c.columns, c.rows);
    EXPECT_EQ(origin.row, c.row);
    EXPECT_EQ(origin.column, c.column);
  }
  ScreenCells wanted = blankCells();
  wanted[at(1, 1)] = "K";
  wanted[at(25, 80)] = "Z";
  EXPECT_EQ(paintChanges(blankCells(), wanted, {3, 11}), "\x1b[3;11HK\x1b[27;90HZ");
}

// The too-small message in whole words, in the longest wording whose lines fit the terminal.
TEST(TerminalPainter, TheTooSmallMessageFitsTheTerminalInWholeWords) {
  struct Case {
    int columns, rows;
    std::vector<std::string> lines;
  } cases[] = {
      {79,
       24,
       {"korvane: a terminal of at least 80 x 25 characters is needed; this one is", "79 x 24"}},
      {40,
       10,
       {"korvane: a terminal of at least 80 x 25", "characters is needed; this one is", "40 x 10"}},
      {20,
       5,
       {"korvane: a terminal", "of at least 80 x 25", "characters is", "needed; this one is",
        "20 x 5"}},
      {40, 1, {"korvane needs 80 x 25; this is 40 x 1"}},
      {20, 2, {"korvane needs", "80 x 25"}},
      {12, 3, {"korvane", "needs", "80 x 25"}},
      {8, 2, {"needs", "80 x 25"}},
      {7, 1, {"80 x 25"}},
      {5, 1, {"80x25"}},
      {4, 10, {}},
      {0, 0, {}},  // a size the terminal would not tell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    EXPECT_EQ(tooSmallLines(c.columns, c.rows), c.lines);
  }
  EXPECT_EQ(paintTooSmall(12, 4), "\x1b[0m\x1b[2J\x1b[1;3Hkorvane\x1b[2;4Hneeds\x1b[3;3H80 x 25");
}

}  // namespace
}  // namespace korvane
