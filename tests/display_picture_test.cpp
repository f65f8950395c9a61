// The picture every front end that draws pixels shows: the canvas, or the text screen drawn with
// the program's font.
#include <gtest/gtest.h>

#include <string>

#include "console/display.h"
#include "console/font.h"

namespace korvane {
namespace {

std::string rowOf(const Canvas& canvas, int row) {
  std::string text;
  for (int column = 1; column <= kGridColumns; ++column) {
    const int c = characterOf(canvas.cell(row, column));
    text += c < 0 ? '?' : static_cast<char>(c);
  }
  return text;
}

TEST(DisplayPicture, GraphicsModeShowsTheCanvas) {
  Display display;
  display.canvas.drawLine(0, 0, 639, 199);
  display.textRows[0] = "IGNORED" + std::string(73, ' ');
  EXPECT_EQ(pictureOf(display), display.canvas);
}

TEST(DisplayPicture, TextModeDrawsTheRowsWithTheFont) {
  Display display;
  display.textMode = true;
  display.canvas.drawLine(0, 0, 639, 199);  // not shown in text mode
  // Rows start as 80 blanks. Cells set one by one: GCC 12 at -O3 warns falsely (-Wrestrict) on
  // "1" + std::string(...).
  display.textRows[0][0] = '1';
  display.textRows[0][8] = '2';
  display.textRows[24] = "SHORT";  // a short row is blank to its end
  const Canvas picture = pictureOf(display);
  EXPECT_EQ(rowOf(picture, 1), display.textRows[0]);
  EXPECT_EQ(rowOf(picture, 13), std::string(80, ' '));
  EXPECT_EQ(rowOf(picture, 25), "SHORT" + std::string(75, ' '));
}

}  // namespace
}  // namespace korvane
