// The canvas bits and the line rule.
#include "console/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace korvane {
namespace {

// Far enough outside the canvas that clipping a line to this box changes none of its on-canvas
// pixels in any practical case, and small enough to keep the stepping short and exact.
constexpr double kReach = 1 << 20;

// Cuts the real segment to the reach box (Liang-Barsky); false when nothing of it is inside.
bool clipToReach(double& x1, double& y1, double& x2, double& y2) {
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 + kReach, kReach - x1, y1 + kReach, kReach - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return false;
  // Only an end point outside the reach moves: x1 + 1 * (x2 - x1) can miss x2 by one unit in the
  // last place, enough to round a half the other way.
  if (t1 < 1) {
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
  }
  if (t0 > 0) {
    x1 += t0 * dx;
    y1 += t0 * dy;
  }
  return true;
}

}  // namespace

Canvas::Canvas(std::span<const std::uint8_t, kCanvasBytes> bytes) {
  std::copy(bytes.begin(), bytes.end(), bits_.begin());
}

bool Canvas::pixel(int x, int y) const {
  if (x < 0 || x >= kCanvasWidth || y < 0 || y >= kCanvasHeight) return false;
  return (bits_[y * kCanvasRowBytes + x / 8] >> (7 - x % 8)) & 1;
}

void Canvas::light(int x, int y) {
  if (x < 0 || x >= kCanvasWidth || y < 0 || y >= kCanvasHeight) return;
  bits_[y * kCanvasRowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

void Canvas::clear() {
  bits_.fill(0);
}

Canvas::Cell Canvas::cell(int row, int column) const {
  Cell bits;
  for (int i = 0; i < 8; ++i) bits[i] = bits_[(8 * (row - 1) + i) * kCanvasRowBytes + column - 1];
  return bits;
}

void Canvas::setCell(int row, int column, const Cell& bits) {
  for (int i = 0; i < 8; ++i) bits_[(8 * (row - 1) + i) * kCanvasRowBytes + column - 1] = bits[i];
}

void Canvas::invertCell(int row, int column) {
  for (int i = 0; i < 8; ++i) bits_[(8 * (row - 1) + i) * kCanvasRowBytes + column - 1] ^= 0xFF;
}

void Canvas::scrollUp() {
  constexpr std::size_t kBand = 8 * kCanvasRowBytes;
  std::memmove(bits_.data(), bits_.data() + kBand, bits_.size() - kBand);
  std::memset(bits_.data() + bits_.size() - kBand, 0, kBand);
}

void Canvas::drawLine(double x1, double y1, double x2, double y2) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  if (!clipToReach(x1, y1, x2, y2)) return;
  // nearbyint follows the default rounding mode: to nearest, a half to the even neighbour.
  auto ax = static_cast<std::int64_t>(std::nearbyint(x1));
  auto ay = static_cast<std::int64_t>(std::nearbyint(y1));
  auto bx = static_cast<std::int64_t>(std::nearbyint(x2));
  auto by = static_cast<std::int64_t>(std::nearbyint(y2));
  if (bx < ax) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const std::int64_t dx = bx - ax, dy = std::llabs(by - ay);
  const int stepY = by < ay ? -1 : 1;
  const bool xMajor = dx >= dy;
  const std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  std::int64_t d = 2 * minor - major;
  std::int64_t x = ax, y = ay;
  for (std::int64_t i = 0;; ++i) {
    light(static_cast<int>(std::clamp<std::int64_t>(x, -1, kCanvasWidth)),
          static_cast<int>(std::clamp<std::int64_t>(y, -1, kCanvasHeight)));
    if (i == major) break;
    // Once the major coordinate has left the canvas on its far side, nothing more can be lit.
    if (xMajor ? x >= kCanvasWidth : (stepY > 0 ? y >= kCanvasHeight : y < 0)) break;
    if (d >= 0) {
      if (xMajor) {
        y += stepY;
      } else {
        x += 1;
      }
      d += 2 * (minor - major);
    } else {
      d += 2 * minor;
    }
    if (xMajor) {
      x += 1;
    } else {
      y += stepY;
    }
  }
}

void Canvas::drawBox(double x1, double y1, double x2, double y2) {
  drawLine(x1, y1, x2, y1);
  drawLine(x2, y1, x2, y2);
  drawLine(x1, y2, x2, y2);
  drawLine(x1, y1, x1, y2);
}

}  // namespace korvane
