// The canvas scaled to a picture of any size, one output row at a time: how the window paints
// straight into its own pixels, and the page's 4:3 screenshots and korvane-replay's scaled image.
#pragma once

#include <cstdint>
#include <vector>

#include "console/canvas.h"

namespace korvane {

// What one output pixel shows along one axis: a mix of two neighbouring canvas pixels, weight
// 0 to 256 of the second (0 when both are the same pixel).
struct ScaleTap {
  int first = 0;
  int second = 0;
  int weight = 0;
  bool operator==(const ScaleTap&) const = default;
};

// The taps of the outputPixels output pixels along an axis that shows canvasPixels canvas pixels:
// each output pixel shows the canvas pixels its own span covers, mixed by how much of it each
// covers. So every canvas pixel takes the same share of the output, whole output pixels of its
// own and a mix with its neighbour only where the two meet; whole multiples come out exact.
// Where canvas pixels are narrower than output pixels (a window smaller than the canvas), a span
// may cover three, and the third is left out. Empty when either count is not positive.
std::vector<ScaleTap> sharpTaps(int canvasPixels, int outputPixels);

// The canvas at one picture size, lit pixels light grey on black like the monitor.
class ScaledPicture {
 public:
  // The taps for a picture of this size. Sizes below 1 give an empty picture.
  ScaledPicture(int width, int height);
  int width() const { return static_cast<int>(across_.size()); }
  int height() const { return static_cast<int>(down_.size()); }

  // True when output row y (1 to height - 1) shows the same canvas rows in the same mix as the
  // row above, whatever the canvas holds.
  bool repeatsAbove(int y) const {
    return down_[static_cast<std::size_t>(y)] == down_[static_cast<std::size_t>(y - 1)];
  }
  // Paints output row y (0 to height - 1) of the canvas into row: width() pixels 0x00RRGGBB.
  void paintRow(const Canvas& canvas, int y, std::uint32_t* row) const;

 private:
  std::vector<ScaleTap> across_;
  std::vector<ScaleTap> down_;
};

}  // namespace korvane
