// Painting the grid on a terminal with few bytes: changed cells only, short gaps written over.
#include "platform/terminal/terminal_painter.h"

#include <cstdio>
#include <utility>

namespace korvane {
namespace {

int indexOf(int row, int column) {
  return (row - 1) * kGridColumns + (column - 1);
}

// CSI row;col H, at most 8 bytes on this grid.
std::string placement(int row, int column) {
  char text[32];
  std::snprintf(text, sizeof text, "\x1b[%d;%dH", row, column);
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

void paintRow(const ScreenCells& shown, const ScreenCells& wanted, int row, std::string& out) {
  int cursor = 0;  // the column the next character lands in; 0 while unknown
  for (int column = 1; column <= kGridColumns; ++column) {
    const std::string& cell = wanted[indexOf(row, column)];
    if (cell == shown[indexOf(row, column)]) continue;
    if (cursor != column) {
      const std::string jump = placement(row, column);
      if (cursor != 0 && gapBytes(wanted, row, cursor, column, jump.size()) <= jump.size()) {
        for (int gap = cursor; gap < column; ++gap) out += wanted[indexOf(row, gap)];
      } else {
        out += jump;
      }
    }
    out += cell;
    // With autowrap off the cursor stays on column 80 after writing there: unknown from then on.
    cursor = column < kGridColumns ? column + 1 : 0;
  }
}

}  // namespace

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

std::string paintChanges(const ScreenCells& shown, const ScreenCells& wanted) {
  std::string out;
  for (int row = 1; row <= kGridRows; ++row) paintRow(shown, wanted, row, out);
  return out;
}

std::string paintAll(const ScreenCells& wanted) {
  // Every cell is written, blanks too, so the terminal holds the picture cell for cell; the erase
  // (with attributes reset) clears whatever lies beyond the grid on a larger terminal.
  const ScreenCells unknown{};
  return "\x1b[0m\x1b[2J" + paintChanges(unknown, wanted);
}

}  // namespace korvane
