// The window's 4:3 fitting: where the canvas goes in outputs of every shape, and the sizes the
// window opens at and may shrink to.
#include "platform/window/window_fit.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct FitCase {
  int width;
  int height;
  PixelRect picture;
};

TEST(WindowFit, CentresTheLargestFourByThreePicture) {
  const FitCase cases[] = {
      {640, 480, {0, 0, 640, 480}},  // the shape itself: no bars
      {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {1366, 768, {171, 0, 1024, 768}},    // odd bar pixel goes to the right
      {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
      {641, 480, {0, 0, 640, 480}},
      {100, 100, {0, 12, 100, 75}},
      {101, 100, {0, 12, 101, 76}},  // 75.75 rounds to 76
      {1, 1, {0, 0, 1, 1}},
      {0, 0, {0, 0, 0, 0}},
      {-5, 100, {0, 0, 0, 0}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    const PixelRect got = fitPicture(c.width, c.height);
    EXPECT_EQ(got, c.picture) << got.x << "," << got.y << " " << got.width << " x " << got.height;
  }
}

TEST(WindowFit, PicturePixelsAreTwoPointFourTimesAsTallAsWide) {
  // Every picture keeps 640 : 200 x 2.4 to within the rounding of one output pixel.
  for (int width = 200; width <= 2000; width += 37) {
    for (int height = 150; height <= 1500; height += 41) {
      const PixelRect got = fitPicture(width, height);
      const double pixelAspect = (got.height / 200.0) / (got.width / 640.0);
      EXPECT_NEAR(pixelAspect, 2.4, 2.4 * 2.0 / std::min(got.width, got.height));
      EXPECT_LE(got.x + got.width, width);
      EXPECT_LE(got.y + got.height, height);
      EXPECT_TRUE(got.width == width || got.height == height);
    }
  }
}

TEST(WindowFit, OpensAtTheLargestSizeWhoseCanvasRowsAreWholeScreenRows) {
  const FitCase cases[] = {
      {1920, 1080, {0, 0, 1333, 1000}},  // 5 rows a canvas row, room left for the title bar exactly
      {1920, 1079, {0, 0, 1067, 800}},
      {1365, 1080, {0, 0, 1333, 1000}},  // and the width fits exactly
      {1364, 1080, {0, 0, 1067, 800}},
      {1366, 768, {0, 0, 800, 600}},
      {1024, 768, {0, 0, 800, 600}},
      {2560, 1440, {0, 0, 1600, 1200}},
      {3840, 2160, {0, 0, 2667, 2000}},
      {1100, 1300, {0, 0, 1067, 800}},  // a tall desktop: the width decides
      {1024, 600, {0, 0, 693, 520}},    // too small for 800 x 600: the largest 4:3 that fits
      {600, 400, {0, 0, 427, 320}},
      {0, 0, {0, 0, 640, 480}},  // nothing known about the desktop
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    const PixelRect got = initialWindowSize(c.width, c.height);
    EXPECT_EQ(got, c.picture) << got.width << " x " << got.height;
    // The picture fills the window it opens.
    EXPECT_EQ(fitPicture(got.width, got.height), (PixelRect{0, 0, got.width, got.height}));
  }
}

TEST(WindowFit, NeverShrinksBelowTheCanvasWidthUnlessTheDesktopIsSmaller) {
  EXPECT_EQ(minimumWindowSize({0, 0, 1333, 1000}), (PixelRect{0, 0, 640, 480}));
  EXPECT_EQ(minimumWindowSize({0, 0, 427, 320}), (PixelRect{0, 0, 427, 320}));
}

}  // namespace
}  // namespace korvane
