// Where the 640 x 200 canvas goes in a window: the 4:3 picture of the monitor it was drawn for,
// centred with black bars; and the size the window opens at.
#pragma once

namespace korvane {

// A rectangle in output pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The largest 4:3 rectangle inside an output of this size, centred; the bars left over are split
// evenly, an odd pixel going to the right or bottom. An empty output gives an empty rectangle.
PixelRect fitPicture(int outputWidth, int outputHeight);

// The window size to open at on a desktop whose usable area is this size: the largest 4:3 size
// whose height is a whole multiple of 200 (800 x 600, 1067 x 800, 1333 x 1000, ...) that leaves
// room for the window's frame, so each canvas row is a whole number of screen rows; on a desktop
// too small for 800 x 600, the largest 4:3 size that fits, and 640 x 480 when nothing is known.
PixelRect initialWindowSize(int desktopWidth, int desktopHeight);

// The smallest size the window may be made: 640 x 480, where every canvas pixel is at least one
// screen pixel wide, or the opening size when the desktop is too small for that.
PixelRect minimumWindowSize(const PixelRect& opening);

}  // namespace korvane
