// Drawing the text screen for the window front end.
#include "platform/window/window_picture.h"

#include "console/font.h"

namespace korvane {

// Hands back the canvas unchanged in graphics mode; otherwise builds a fresh one glyph by glyph.
// Rows and columns count from 1 for setCell but from 0 in textRows, hence the subtractions.
Canvas pictureOf(const Display& display) {
  if (!display.textMode) return display.canvas;
  Canvas picture;
  for (int row = 1; row <= kGridRows; ++row) {
    const std::string& text = display.textRows[row - 1];
    for (int column = 1; column <= kGridColumns; ++column) {
      const std::size_t index = static_cast<std::size_t>(column - 1);
      const char c = index < text.size() ? text[index] : ' ';
      picture.setCell(row, column, glyph(static_cast<unsigned char>(c)));
    }
  }
  return picture;
}

}  // namespace korvane
