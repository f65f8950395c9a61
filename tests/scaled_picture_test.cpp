// The sharp scaling the window and the page's pictures use: which canvas pixels each screen pixel
// mixes, every canvas row the same share of the screen at any height, and the rows painted light
// grey on black.
#include "platform/image/scaled_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace korvane {
namespace {

TEST(ScaledPicture, EachScreenPixelMixesTheCanvasPixelsItCovers) {
  const struct {
    int canvas, output;
    std::vector<ScaleTap> taps;
  } cases[] = {
      // A whole multiple: every screen pixel one canvas pixel, nothing mixed.
      {2, 6, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}}},
      // 2.5 a pixel: the middle screen pixel is half of each.
      {2, 5, {{0, 0, 0}, {0, 0, 0}, {0, 1, 128}, {1, 1, 0}, {1, 1, 0}}},
      // 2 1/3 a pixel: two thirds of the next, then a third of the one after.
      {3, 7, {{0, 0, 0}, {0, 0, 0}, {0, 1, 171}, {1, 1, 0}, {1, 2, 85}, {2, 2, 0}, {2, 2, 0}}},
      // Shrinking: 1 1/3 canvas pixels a screen pixel.
      {4, 3, {{0, 1, 64}, {1, 2, 128}, {2, 3, 192}}},
      {3, 0, {}},
      {3, -4, {}},
      {0, 5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.canvas << " to " << c.output);
    EXPECT_EQ(sharpTaps(c.canvas, c.output), c.taps);
  }
}

TEST(ScaledPicture, EveryCanvasRowTakesTheSameShareOfTheScreen) {
  // Heights of the picture from the smallest window to full screen: 1.6, 2.4, 2.5, 3.75, 5 and
  // 5.4 screen rows a canvas row.
  for (int height : {320, 480, 500, 750, 1000, 1080}) {
    SCOPED_TRACE(::testing::Message() << "height " << height);
    std::vector<double> share(200, 0.0);
    for (const ScaleTap& tap : sharpTaps(200, height)) {
      share[static_cast<std::size_t>(tap.first)] += (256 - tap.weight) / 256.0;
      share[static_cast<std::size_t>(tap.second)] += tap.weight / 256.0;
    }
    const auto [least, most] = std::minmax_element(share.begin(), share.end());
    EXPECT_NEAR(*least, height / 200.0, 1 / 256.0);
    EXPECT_NEAR(*most, height / 200.0, 1 / 256.0);
  }
}

TEST(ScaledPicture, PaintsALitRowAsThickAsItsShareInLightGrey) {
  Canvas canvas;
  canvas.drawLine(0, 100, 639, 100);  // a horizontal line one canvas row thick
  const ScaledPicture picture(640, 480);
  ASSERT_EQ(picture.width(), 640);
  ASSERT_EQ(picture.height(), 480);
  std::vector<std::uint32_t> row(640);
  std::vector<std::uint32_t> levels;
  double lit = 0;
  for (int y = 0; y < picture.height(); ++y) {
    picture.paintRow(canvas, y, row.data());
    const std::uint32_t level = row[320] & 0xFF;
    EXPECT_EQ(row[320], level * 0x010101) << "grey at row " << y;  // red = green = blue
    EXPECT_EQ(row[0], row[639]);
    levels.push_back(level);
    lit += level / double(0xEE);
  }
  EXPECT_NEAR(lit, 2.4, 1 / 256.0);
  // Canvas row 100 covers screen rows 240 to 242.4: two whole rows, then a row that is 0.4 the
  // line's, as light as that share of 0xEE, rounded (95.2).
  EXPECT_EQ(std::vector<std::uint32_t>(levels.begin() + 239, levels.begin() + 244),
            (std::vector<std::uint32_t>{0, 0xEE, 0xEE, 95, 0}));
}

TEST(ScaledPicture, RowsThatRepeatTheRowAbovePaintTheSame) {
  Canvas canvas;
  canvas.drawLine(0, 0, 639, 199);  // every canvas row different
  canvas.drawLine(0, 199, 639, 0);
  // Whole multiples: all but the first of each canvas row's five screen rows. 2.4 screen rows a
  // canvas row: every 12 screen rows (5 canvas rows) hold 4 mixed rows and 8 pure ones in 5 runs,
  // so 3 repeat; 5.4: every 27 hold 4 mixed and 23 pure in 5 runs, so 18 repeat.
  for (const auto& [height, repeats] : {std::pair{1000, 800}, {480, 120}, {1080, 720}}) {
    SCOPED_TRACE(::testing::Message() << "height " << height);
    const ScaledPicture picture(height * 4 / 3, height);
    std::vector<std::uint32_t> above(static_cast<std::size_t>(picture.width()));
    std::vector<std::uint32_t> row(above.size());
    picture.paintRow(canvas, 0, above.data());
    int repeated = 0;
    for (int y = 1; y < picture.height(); ++y) {
      picture.paintRow(canvas, y, row.data());
      if (picture.repeatsAbove(y)) {
        ++repeated;
        EXPECT_EQ(row, above) << "row " << y;
      }
      above.swap(row);
    }
    EXPECT_EQ(repeated, repeats);
  }
}

}  // namespace
}  // namespace korvane
