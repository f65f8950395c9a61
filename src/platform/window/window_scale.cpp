// Sharp scaling of the canvas, one output row at a time.
#include "platform/window/window_scale.h"

#include <algorithm>
#include <cstdint>

#include "platform/window/window_fit.h"

namespace korvane {

namespace {
constexpr std::uint32_t kLitLevel = 0xEE;  // of red, green and blue alike
constexpr int kFull = 256;                 // a tap's whole weight
}  // namespace

std::vector<ScaleTap> sharpTaps(int canvasPixels, int multiple, int outputPixels) {
  std::vector<ScaleTap> taps;
  if (outputPixels <= 0 || canvasPixels <= 0) return taps;
  multiple = std::max(1, multiple);
  const std::int64_t enlarged = std::int64_t{canvasPixels} * multiple;
  taps.reserve(static_cast<std::size_t>(outputPixels));
  for (int i = 0; i < outputPixels; ++i) {
    // The centre of output pixel i in the enlarged canvas, in 256ths of its pixels, measured from
    // the centre of its first pixel.
    const std::int64_t centre = ((2 * i + 1) * enlarged * kFull) / (2 * std::int64_t{outputPixels});
    const std::int64_t position =
        std::clamp<std::int64_t>(centre - kFull / 2, 0, (enlarged - 1) * kFull);
    const std::int64_t left = position / kFull;
    const std::int64_t right = std::min(left + 1, enlarged - 1);
    ScaleTap tap{static_cast<int>(left / multiple), static_cast<int>(right / multiple),
                 static_cast<int>(position % kFull)};
    if (tap.first == tap.second) tap.weight = 0;
    taps.push_back(tap);
  }
  return taps;
}

ScaledPicture::ScaledPicture(int width, int height) {
  const Prescale prescale = prescaleFor({0, 0, width, height});
  across_ = sharpTaps(kCanvasWidth, prescale.across, width);
  down_ = sharpTaps(kCanvasHeight, prescale.down, height);
}

void ScaledPicture::paintRow(const Canvas& canvas, int y, std::uint32_t* row) const {
  const ScaleTap& down = down_[static_cast<std::size_t>(y)];
  const std::uint8_t* upper = canvas.bytes() + down.first * kCanvasRowBytes;
  const std::uint8_t* lower = canvas.bytes() + down.second * kCanvasRowBytes;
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
