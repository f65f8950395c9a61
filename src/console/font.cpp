// Placeholder glyphs until the font lands: the character code in binary, distinct for every code.
#include "console/font.h"

#include <array>

namespace korvane {
namespace {
std::array<Canvas::Cell, 95> makeGlyphs() {
  std::array<Canvas::Cell, 95> glyphs{};
  for (int code = 33; code <= 126; ++code)
    glyphs[code - 32] = {0, static_cast<std::uint8_t>(code), 0x81, 0, 0, 0, 0, 0};
  return glyphs;
}
const std::array<Canvas::Cell, 95> kGlyphs = makeGlyphs();
}  // namespace
const Canvas::Cell& glyph(unsigned char code) {
  return kGlyphs[code >= 32 && code <= 126 ? code - 32 : 0];
}
int characterOf(const Canvas::Cell& bits) {
  for (int code = 32; code <= 126; ++code)
    if (kGlyphs[code - 32] == bits) return code;
  return -1;
}
}  // namespace korvane
