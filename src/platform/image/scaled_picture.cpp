// Sharp scaling of the canvas, one output row at a time.
#include "platform/image/scaled_picture.h"

#include <algorithm>
#include <cstdint>

namespace korvane {

namespace {
constexpr std::uint32_t kLitLevel = 0xEE;  // of red, green and blue alike
constexpr int kFull = 256;                 // a tap's whole weight
}  // namespace

std::vector<ScaleTap> sharpTaps(int canvasPixels, int outputPixels) {
  std::vector<ScaleTap> taps;
  if (outputPixels <= 0 || canvasPixels <= 0) return taps;
  const std::int64_t canvas = canvasPixels;
  const std::int64_t output = outputPixels;
  taps.reserve(static_cast<std::size_t>(outputPixels));
  for (std::int64_t i = 0; i < output; ++i) {
    // Output pixel i covers canvas pixels from i * canvas / output to (i + 1) * canvas / output;
    // in whole numbers, both times output.
    const std::int64_t start = i * canvas;
    const std::int64_t end = start + canvas;
    const std::int64_t first = start / output;
    const std::int64_t boundary = (first + 1) * output;  // where the next canvas pixel begins
    ScaleTap tap{static_cast<int>(first), static_cast<int>(first), 0};
    if (end > boundary && first + 1 < canvas) {
      tap.second = tap.first + 1;
      tap.weight = static_cast<int>(((end - boundary) * kFull + canvas / 2) / canvas);
    }
    taps.push_back(tap);
  }
  return taps;
}

ScaledPicture::ScaledPicture(int width, int height)
    : across_(sharpTaps(kCanvasWidth, width)), down_(sharpTaps(kCanvasHeight, height)) {}

void ScaledPicture::paintRow(const Canvas& canvas, int y, std::uint32_t* row) const {
  const ScaleTap& down = down_[static_cast<std::size_t>(y)];
  const std::uint8_t* upper = canvas.bytes() + down.first * kCanvasRowBytes;
  const std::uint8_t* lower = canvas.bytes() + down.second * kCanvasRowBytes;
  auto dark = [](const std::uint8_t* bits) {
    return std::all_of(bits, bits + kCanvasRowBytes, [](std::uint8_t byte) { return byte == 0; });
  };
  if (dark(upper) && dark(lower)) {  // most rows of a text screen: nothing to mix
    std::fill_n(row, across_.size(), 0);
    return;
  }
  auto lit = [](const std::uint8_t* bits, int x) { return (bits[x / 8] >> (7 - x % 8)) & 1; };
  // The two canvas rows mixed once for every canvas column, then the columns for every pixel.
  int mixed[kCanvasWidth];
  for (int x = 0; x < kCanvasWidth; ++x)
    mixed[x] = lit(upper, x) * (kFull - down.weight) + lit(lower, x) * down.weight;
  for (const ScaleTap& across : across_) {
    const int share =
        mixed[across.first] * (kFull - across.weight) + mixed[across.second] * across.weight;
    const std::uint32_t level =
        (kLitLevel * static_cast<std::uint32_t>(share) + kFull * kFull / 2) / (kFull * kFull);
    *row++ = level * 0x010101;
  }
}

}  // namespace korvane
