// The 4:3 fitting of the window front end and the size it opens at.
#include "platform/window/window_fit.h"

#include <algorithm>

#include "console/canvas.h"

namespace korvane {

namespace {
// The canvas's pixels are 2.4 times as tall as wide: 640 x 200 fills a 4:3 screen of 640 x 480.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
// Below three screen rows a canvas row, the 4:3 picture is narrower than the canvas.
constexpr int kSmallestWholeRowHeight = 3;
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
  // The 4:3 width of a height of 200 k is 800 k / 3, rounded to the nearest pixel.
  int rows = roomHeight / kCanvasHeight;
  while (rows >= kSmallestWholeRowHeight && (800 * rows + 1) / 3 > roomWidth) --rows;
  if (rows >= kSmallestWholeRowHeight) return {0, 0, (800 * rows + 1) / 3, kCanvasHeight * rows};
  const PixelRect fitted = fitPicture(roomWidth, roomHeight);
  if (fitted.width > 0) return {0, 0, fitted.width, fitted.height};
  return {0, 0, kPictureWidth, kPictureHeight};
}

PixelRect minimumWindowSize(const PixelRect& opening) {
  return {0, 0, std::min(kPictureWidth, opening.width), std::min(kPictureHeight, opening.height)};
}

}  // namespace korvane
