// Reading the display back as text, one UTF-8 character a cell, and drawing it as one picture.
#include "console/display.h"

#include "console/font.h"

namespace korvane {

namespace {

// The braille dots of a cell: a bit for every block 4 pixels wide and 2 tall with a lit pixel, in
// braille's order (dots 1 to 8).
unsigned brailleDots(const Canvas::Cell& bits) {
  static constexpr unsigned kDot[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  unsigned dots = 0;
  for (int band = 0; band < 4; ++band) {
    const unsigned rows = bits[2 * band] | bits[2 * band + 1];
    if (rows & 0xF0) dots |= kDot[band][0];
    if (rows & 0x0F) dots |= kDot[band][1];
  }
  return dots;
}

std::string brailleText(unsigned dots) {
  const unsigned codePoint = 0x2800 + dots;
  return {static_cast<char>(0xE0 | (codePoint >> 12)),
          static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
          static_cast<char>(0x80 | (codePoint & 0x3F))};
}

char asciiOf(unsigned dots) {
  constexpr unsigned kUpperHalf = 0x1B;  // dots 1, 2, 4, 5
  int count = 0;
  for (unsigned rest = dots; rest != 0; rest &= rest - 1) ++count;
  if (count == 0) return ' ';
  if (count > 4) return '#';
  if ((dots & ~kUpperHalf) == 0) return '\'';
  if ((dots & kUpperHalf) == 0) return '.';
  return ':';
}

}  // namespace

std::string screenCell(const Display& display, int row, int column, GraphicCells graphics) {
  if (display.textMode) return std::string(1, display.textRows[row - 1][column - 1]);
  const Canvas::Cell bits = display.canvas.cell(row, column);
  const int code = characterOf(bits);
  if (code >= 0) return std::string(1, static_cast<char>(code));
  const unsigned dots = brailleDots(bits);
  return graphics == GraphicCells::kAscii ? std::string(1, asciiOf(dots)) : brailleText(dots);
}

std::string screenRow(const Display& display, int row) {
  std::string text;
  for (int column = 1; column <= kGridColumns; ++column) text += screenCell(display, row, column);
  return text;
}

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
