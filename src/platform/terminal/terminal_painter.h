// The bytes that bring a terminal's 80 x 25 picture up to date: only changed cells are sent, each
// run of them after one cursor placement.
#pragma once

#include <array>
#include <string>

#include "console/display.h"

namespace korvane {

// The cells of the grid, row by row, each the UTF-8 text of one terminal column.
using ScreenCells = std::array<std::string, kGridRows * kGridColumns>;

// The display's cells as a terminal shows them: screenCell's text, its graphics as asked, with a
// byte a terminal would take as a control or that is no ASCII on its own (only the text screen
// can hold one) shown blank. Pure.
ScreenCells screenCells(const Display& display, GraphicCells graphics = GraphicCells::kBraille);

// The bytes that turn a terminal showing `shown` into one showing `wanted`, written from row 1
// column 1 of the terminal. A run of changed cells starts with CSI row;col H; a few unchanged
// cells between two runs are written again where that takes fewer bytes than a placement.
// Assumes autowrap off and nothing known of the cursor. Pure.
std::string paintChanges(const ScreenCells& shown, const ScreenCells& wanted);

// The bytes that clear the terminal and write every cell of `wanted`. Pure.
std::string paintAll(const ScreenCells& wanted);

}  // namespace korvane
