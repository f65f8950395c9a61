// Where the 640 x 200 canvas goes in a window: the 4:3 picture of the monitor it was drawn for,
// centred with black bars, and the size the window opens at.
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

// The window size to open at on a desktop whose usable area is this size: the largest whole
// multiple of 640 x 480 that leaves room for the window's frame, or, on a desktop too small for
// even one, the largest 4:3 size that does.
PixelRect initialWindowSize(int desktopWidth, int desktopHeight);

}  // namespace korvane
