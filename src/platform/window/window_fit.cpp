// The 4:3 fitting arithmetic of the window front end.
#include "platform/window/window_fit.h"

#include <algorithm>

namespace korvane {

namespace {
// The canvas's pixels are 2.4 times as tall as wide: 640 x 200 fills a 4:3 screen of 640 x 480.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
// Room for the title bar and borders that the desktop adds around the window.
constexpr int kFrameWidth = 32;
constexpr int kFrameHeight = 80;
}  // namespace

PixelRect fitPicture(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return {};
  PixelRect picture;
  // Compare 4:3 against the output's shape in whole numbers so that exact fits stay exact.
  if (static_cast<long>(outputWidth) * 3 > static_cast<long>(outputHeight) * 4) {
    picture.height = outputHeight;
    picture.width = static_cast<int>((static_cast<long>(outputHeight) * 4 + 1) / 3);
  } else {
    picture.width = outputWidth;
    picture.height = static_cast<int>((static_cast<long>(outputWidth) * 3 + 2) / 4);
  }
  picture.width = std::min(picture.width, outputWidth);
  picture.height = std::min(picture.height, outputHeight);
  picture.x = (outputWidth - picture.width) / 2;
  picture.y = (outputHeight - picture.height) / 2;
  return picture;
}

PixelRect initialWindowSize(int desktopWidth, int desktopHeight) {
  const int roomWidth = desktopWidth - kFrameWidth;
  const int roomHeight = desktopHeight - kFrameHeight;
  const int scale = std::min(roomWidth / kPictureWidth, roomHeight / kPictureHeight);
  if (scale >= 1) return {0, 0, kPictureWidth * scale, kPictureHeight * scale};
  const PixelRect fitted = fitPicture(roomWidth, roomHeight);
  if (fitted.width > 0) return {0, 0, fitted.width, fitted.height};
  return {0, 0, kPictureWidth, kPictureHeight};
}

}  // namespace korvane
