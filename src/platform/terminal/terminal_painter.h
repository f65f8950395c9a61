// The bytes that bring a terminal's 80 x 25 picture up to date: only changed cells are sent, each
// run of them after one cursor placement, the grid centred on a larger terminal; and the message
// shown instead while the terminal is too small.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "console/display.h"

namespace korvane {

// The cells of the grid, row by row, each the UTF-8 text of one terminal column.
using ScreenCells = std::array<std::string, kGridRows * kGridColumns>;

// The display's cells as a terminal shows them: screenCell's text, its graphics as asked, with a
// byte a terminal would take as a control or that is no ASCII on its own (only the text screen
// can hold one) shown blank. Pure.
ScreenCells screenCells(const Display& display, GraphicCells graphics = GraphicCells::kBraille);

// Where the grid's first cell stands on the terminal: row and column, from 1.
struct GridOrigin {
  int row = 1;
  int column = 1;
};

// The origin that centres the grid on a terminal of that many columns and rows (an odd one left
// over goes below and to the right); the top left corner on one of 80 x 25 or smaller. Pure.
GridOrigin centredOrigin(int columns, int rows);

// The bytes that turn a terminal showing `shown` into one showing `wanted`, the grid's first
// cell at the origin. A run of changed cells starts with CSI row;col H; a few unchanged cells
// between two runs are written again where that takes fewer bytes than a placement. Assumes
// autowrap off and nothing known of the cursor. Pure.
std::string paintChanges(const ScreenCells& shown, const ScreenCells& wanted,
                         GridOrigin origin = {});

// The bytes that clear the terminal, so that all beyond the grid is blank, and write every cell
// of `wanted` with the grid's first cell at the origin. Pure.
std::string paintAll(const ScreenCells& wanted, GridOrigin origin = {});

// The message that the terminal is too small, cut into lines that fit it: the longest of a few
// wordings, from the full sentence down to "80x25", that fits whole words into the columns and
// no more lines than the rows; none when not even the shortest fits. Pure.
std::vector<std::string> tooSmallLines(int columns, int rows);

// The bytes that clear a terminal of that size and show tooSmallLines centred on it. Pure.
std::string paintTooSmall(int columns, int rows);

}  // namespace korvane
