// Painting the grid on a terminal with few bytes: changed cells only, short gaps written over, the
// grid centred; and the too-small message, fitted to the terminal.
#include "platform/terminal/terminal_painter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace korvane {
namespace {

int indexOf(int row, int column) {
  return (row - 1) * kGridColumns + (column - 1);
}

// CSI row;col H of a grid cell, at most 8 bytes on a terminal below 1000 x 1000.
std::string placement(int row, int column, GridOrigin origin = {}) {
  char text[32];
  std::snprintf(text, sizeof text, "\x1b[%d;%dH", origin.row + row - 1, origin.column + column - 1);
  return text;
}

// The bytes of the unchanged cells from..to-1 of a row, or more than limit bytes when it is longer.
std::size_t gapBytes(const ScreenCells& cells, int row, int from, int to, std::size_t limit) {
  std::size_t bytes = 0;
  for (int column = from; column < to && bytes <= limit; ++column) {
    bytes += cells[indexOf(row, column)].size();
  }
  return bytes;
}

void paintRow(const ScreenCells& shown, const ScreenCells& wanted, int row, GridOrigin origin,
              std::string& out) {
  int cursor = 0;  // the column the next character lands in; 0 while unknown
  for (int column = 1; column <= kGridColumns; ++column) {
    const std::string& cell = wanted[indexOf(row, column)];
    if (cell == shown[indexOf(row, column)]) continue;
    if (cursor != column) {
      const std::string jump = placement(row, column, origin);
      if (cursor != 0 && gapBytes(wanted, row, cursor, column, jump.size()) <= jump.size()) {
        for (int gap = cursor; gap < column; ++gap) out += wanted[indexOf(row, gap)];
      } else {
        out += jump;
      }
    }
    out += cell;
    // With autowrap off the cursor stays on the last column after writing there, and on a wider
    // terminal moves on past the grid: unknown from then on either way.
    cursor = column < kGridColumns ? column + 1 : 0;
  }
}

// The message in a few wordings, longest first; a blank inside a word never breaks it.
std::vector<std::vector<std::string>> tooSmallWordings(int columns, int rows) {
  const std::string size = std::to_string(columns) + " x " + std::to_string(rows);
  return {
      {"korvane:", "a", "terminal", "of", "at", "least", "80 x 25", "characters", "is", "needed;",
       "this", "one", "is", size},
      {"korvane", "needs", "80 x 25;", "this", "is", size},
      {"korvane", "needs", "80 x 25"},
      {"needs", "80 x 25"},
      {"80 x 25"},
      {"80x25"},
  };
}

// The words filled into lines of at most that many columns; empty when a word is longer.
std::vector<std::string> wrapped(const std::vector<std::string>& words, int columns) {
  std::vector<std::string> lines;
  for (const std::string& word : words) {
    if (static_cast<int>(word.size()) > columns) return {};
    if (!lines.empty() && static_cast<int>(lines.back().size() + 1 + word.size()) <= columns) {
      lines.back() += " " + word;
    } else {
      lines.push_back(word);
    }
  }
  return lines;
}

}  // namespace

GridOrigin centredOrigin(int columns, int rows) {
  return {1 + std::max(0, (rows - kGridRows) / 2), 1 + std::max(0, (columns - kGridColumns) / 2)};
}

std::vector<std::string> tooSmallLines(int columns, int rows) {
  for (const std::vector<std::string>& words : tooSmallWordings(columns, rows)) {
    std::vector<std::string> lines = wrapped(words, columns);
    if (!lines.empty() && static_cast<int>(lines.size()) <= rows) return lines;
  }
  return {};
}

std::string paintTooSmall(int columns, int rows) {
  const std::vector<std::string> lines = tooSmallLines(columns, rows);
  std::string out = "\x1b[0m\x1b[2J";
  const int top = 1 + (rows - static_cast<int>(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int left = 1 + (columns - static_cast<int>(lines[i].size())) / 2;
    char place[32];
    std::snprintf(place, sizeof place, "\x1b[%d;%dH", top + static_cast<int>(i), left);
    out += place + lines[i];
  }
  return out;
}

ScreenCells screenCells(const Display& display, GraphicCells graphics) {
  ScreenCells cells;
  for (int row = 1; row <= kGridRows; ++row) {
    for (int column = 1; column <= kGridColumns; ++column) {
      std::string cell = screenCell(display, row, column, graphics);
      const auto byte = static_cast<unsigned char>(cell[0]);
      if (cell.size() == 1 && (byte < 32 || byte > 126)) cell = " ";
      cells[indexOf(row, column)] = std::move(cell);
    }
  }
  return cells;
}

std::string paintChanges(const ScreenCells& shown, const ScreenCells& wanted, GridOrigin origin) {
  std::string out;
  for (int row = 1; row <= kGridRows; ++row) paintRow(shown, wanted, row, origin, out);
  return out;
}

std::string paintAll(const ScreenCells& wanted, GridOrigin origin) {
  // Every cell is written, blanks too, so the terminal holds the picture cell for cell; the erase
  // (with attributes reset) blanks whatever lies around the grid on a larger terminal.
  const ScreenCells unknown{};
  return "\x1b[0m\x1b[2J" + paintChanges(unknown, wanted, origin);
}

}  // namespace korvane
