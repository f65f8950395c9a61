// The line rule, rounding, clipping, boxes and the scroll, read back pixel by pixel.
#include "console/canvas.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace korvane {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels lit(const Canvas& canvas) {
  Pixels pixels;
  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) {
      if (canvas.pixel(x, y)) pixels.insert({x, y});
    }
  }
  return pixels;
}

// The pixels of a straight run across or down, from (x1, y1) to (x2, y2), both included.
Pixels run(int x1, int y1, int x2, int y2) {
  Pixels pixels;
  for (int x = x1; x <= x2; ++x) {
    for (int y = y1; y <= y2; ++y) pixels.insert({x, y});
  }
  return pixels;
}

TEST(CanvasLine, IntegerLineRule) {
  struct Case {
    double x1, y1, x2, y2;
    Pixels expected;
  } cases[] = {
      {7, 9, 7, 9, {{7, 9}}},
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      // Drawn from the end with the smaller x, so both directions give the same pixels.
      {5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {0, 5, 2, 0, {{0, 5}, {0, 4}, {1, 3}, {1, 2}, {2, 1}, {2, 0}}},
      {3, 0, 3, 3, {{3, 0}, {3, 1}, {3, 2}, {3, 3}}},
      // Halves go to the even neighbour: 42.5 -> 42, 43.5 -> 44.
      {42.5, 43.5, 42.5, 43.5, {{42, 44}}},
      {0.5, 1.5, 2.5, 1.5, {{0, 2}, {1, 2}, {2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    Canvas canvas;
    canvas.drawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(lit(canvas), c.expected);
  }
}

TEST(CanvasLine, ClippedLinesLightTheirOnCanvasPixelsAsIfDrawnWhole) {
  struct Case {
    double x1, y1, x2, y2;
    Pixels expected;
  } cases[] = {
      // (-3,0)-(2,2) drawn whole is (-3,0) (-2,0) (-1,1) (0,1) (1,2) (2,2).
      {-3, 0, 2, 2, {{0, 1}, {1, 2}, {2, 2}}},
      // (-6,-1)-(4,3) drawn whole steps down after x = -5, -3, 0 and 2.
      {-6, -1, 4, 3, {{0, 1}, {1, 2}, {2, 2}, {3, 3}, {4, 3}}},
      {637, 198, 642, 201, {{637, 198}, {638, 199}, {639, 199}}},
      {-100, -100, -10, -1, {}},
      {-1, 1e12, -1, -1e12, {}},
      // An end point within reach is rounded as given: -5.01 + (11.5 - -5.01) is not 11.5, and
      // -1e300 + (11.5 - -1e300) is 0.
      {-5.01, 100, 11.5, 100, run(0, 100, 12, 100)},
      {-1e300, 100, 11.5, 100, run(0, 100, 12, 100)},
      {11.5, 100, -1e300, 100, run(0, 100, 12, 100)},
      {100, -5.01, 100, 11.5, run(100, 0, 100, 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    Canvas canvas;
    canvas.drawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(lit(canvas), c.expected);
  }
}

TEST(CanvasLine, AVerticalLineThroughTheWholeCanvasFromFarAway) {
  Canvas canvas;
  canvas.drawLine(10, -1e9, 10, 1e9);
  for (int y = 0; y < kCanvasHeight; ++y) EXPECT_TRUE(canvas.pixel(10, y));
  EXPECT_EQ(lit(canvas).size(), static_cast<std::size_t>(kCanvasHeight));
}

TEST(CanvasBox, OutlineOfTheRectangle) {
  Canvas canvas;
  canvas.drawBox(2, 1, 5, 3);
  const Pixels expected = {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2},
                           {5, 3}, {4, 3}, {3, 3}, {2, 3}, {2, 2}};
  EXPECT_EQ(lit(canvas), expected);
}

TEST(CanvasScroll, MovesEveryRowUpByEightAndDarkensTheBottom) {
  Canvas canvas;
  canvas.light(3, 8);
  canvas.light(4, 2);
  canvas.light(639, 199);
  canvas.scrollUp();
  EXPECT_EQ(lit(canvas), (Pixels{{3, 0}, {639, 191}}));
}

TEST(CanvasCell, CellsAndInversion) {
  Canvas canvas;
  canvas.setCell(25, 80, {0x80, 0, 0, 0, 0, 0, 0, 0x01});
  EXPECT_TRUE(canvas.pixel(632, 192));
  EXPECT_TRUE(canvas.pixel(639, 199));
  canvas.invertCell(25, 80);
  EXPECT_FALSE(canvas.pixel(632, 192));
  EXPECT_TRUE(canvas.pixel(633, 192));
  EXPECT_EQ(canvas.cell(25, 80)[1], 0xFF);
}

}  // namespace
}  // namespace korvane
