// The window's 4:3 fitting: where the canvas goes in outputs of every shape, and the size the
// window opens at.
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

TEST(WindowFit, OpensAtTheLargestWholeMultipleThatFitsTheDesktop) {
  const FitCase cases[] = {
      {1920, 1080, {0, 0, 1280, 960}},
      {1920, 1040, {0, 0, 1280, 960}},  // room left for the title bar exactly
      {1920, 1039, {0, 0, 640, 480}},
      {1366, 768, {0, 0, 640, 480}},
      {3840, 2160, {0, 0, 2560, 1920}},
      {600, 400, {0, 0, 427, 320}},  // too small for 640 x 480: the largest 4:3 that fits
      {0, 0, {0, 0, 640, 480}},      // nothing known about the desktop
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(initialWindowSize(c.width, c.height), c.picture);
  }
}

}  // namespace
}  // namespace korvane
