// What a front end shows: the graphics canvas, or the plain text screen while the program ends.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/canvas.h"

namespace korvane {

// One point of a curve as a graph drew it.
struct CurvePoint {
  double freqHz = 0;
  double levelDb = 0;
};

// What the graph on show drew, in the graph's own numbers rather than its pixels, so that a front
// end can put it into words (the page's screen reader). The graph notes it once it is drawn; it
// goes with the screen it was drawn on.
struct ShownGraph {
  std::vector<CurvePoint> points;  // the drawn points, frequency rising
  double floorDb = 0;              // the lowest level the axis shows: a point there was cut
  double ceilingDb = 0;            // the highest
};

// What the program waits for while a display is on show, for a front end that helps the user give
// it (the page's touch keys and device keyboard): nothing (it is at work or pausing), one key,
// one key where the screen says any key will do (or any other than those it names), or a line
// typed at the input mark.
enum class Awaiting { kNothing, kKey, kAnyKey, kLine };

struct Display {
  bool textMode = false;  // the plain text screen is shown instead of the canvas
  Canvas canvas;
  std::array<std::string, kGridRows> textRows;  // 80 characters each, used in text mode
  std::optional<ShownGraph> graph;              // while the canvas shows a graph as it was drawn
  Awaiting awaiting = Awaiting::kNothing;
  int inputRow = 0;  // while awaiting a line: the row (1..25) of the input mark

  Display() { textRows.fill(std::string(kGridColumns, ' ')); }
};

// How a cell that holds no one glyph is written: as a braille character (UTF-8), or, for a
// terminal that takes nothing but ASCII, as one ASCII character by the braille dots it would have:
// none a blank, more than four '#', otherwise ' when they are all in the upper half, . when all
// in the lower half, : when in both.
enum class GraphicCells { kBraille, kAscii };

// One screen row (1..25) as 80 cells of UTF-8: a cell holding exactly one glyph is that character,
// a dark cell a blank, any other cell a braille character with a dot for every 4 x 2 pixel block
// that has a lit pixel. Used by the terminal front end and the headless runner alike.
std::string screenRow(const Display& display, int row);
// The same for one cell, its graphics braille or ASCII.
std::string screenCell(const Display& display, int row, int column,
                       GraphicCells graphics = GraphicCells::kBraille);

// The one-bit picture every front end that draws pixels shows for a display: the canvas in
// graphics mode; in text mode the 25 text rows drawn cell by cell with glyph(), a row shorter than
// 80 characters blank to its end.
Canvas pictureOf(const Display& display);

}  // namespace korvane
