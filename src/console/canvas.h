// The 640 x 200 one-bit canvas: pixels, 8 x 8 text cells, lines and the 8-pixel scroll.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace korvane {

inline constexpr int kCanvasWidth = 640;
inline constexpr int kCanvasHeight = 200;
inline constexpr int kGridRows = 25;
inline constexpr int kGridColumns = 80;
inline constexpr int kCanvasRowBytes = kCanvasWidth / 8;
inline constexpr std::size_t kCanvasBytes = kCanvasRowBytes * kCanvasHeight;

// One byte holds eight pixels across, the leftmost in the high bit: the layout of a PBM (P4) body.
class Canvas {
 public:
  using Cell = std::array<std::uint8_t, 8>;  // eight pixel rows of one text cell, top first

  Canvas() = default;
  // The canvas whose bytes() these are.
  explicit Canvas(std::span<const std::uint8_t, kCanvasBytes> bytes);

  bool pixel(int x, int y) const;  // false outside the canvas
  void light(int x, int y);        // ignored outside the canvas
  void clear();

  Cell cell(int row, int column) const;  // row 1..25, column 1..80
  void setCell(int row, int column, const Cell& bits);
  void invertCell(int row, int column);

  // Moves every pixel row up by 8 and darkens the bottom 8 rows.
  void scrollUp();

  // Lights the line between two points: coordinates rounded half to even, the integer line rule
  // drawn from the end with the smaller x, and only its on-canvas pixels lit.
  void drawLine(double x1, double y1, double x2, double y2);
  // Top, right, bottom, left, in that order.
  void drawBox(double x1, double y1, double x2, double y2);

  const std::uint8_t* bytes() const { return bits_.data(); }
  bool operator==(const Canvas& other) const = default;

 private:
  std::array<std::uint8_t, kCanvasBytes> bits_{};
};

}  // namespace korvane
