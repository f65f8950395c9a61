// The glyphs: every character reads back from its own bits, and nothing else reads as a character.
#include "console/font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/canvas.h"

namespace korvane {
namespace {

constexpr int kFirst = 32;
constexpr int kLast = 126;

Canvas::Cell inverted(Canvas::Cell bits) {
  for (std::uint8_t& row : bits) row = static_cast<std::uint8_t>(~row);
  return bits;
}

TEST(Font, EveryCharacterReadsBackFromItsGlyph) {
  for (int code = kFirst; code <= kLast; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(characterOf(glyph(static_cast<unsigned char>(code))), code);
  }
}

TEST(Font, CharacterReadsBackFromTheCanvasCell) {
  Canvas canvas;
  const char* text = "ENCLOSURE VOLUME= 12.34 (-3DB) +5% ?:',^";
  for (int i = 0; text[i] != '\0'; ++i) {
    canvas.setCell(7, 20 + i, glyph(static_cast<unsigned char>(text[i])));
  }
  for (int i = 0; text[i] != '\0'; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(characterOf(canvas.cell(7, 20 + i)), text[i]);
  }
}

TEST(Font, BlankIsAllDarkAndStandsInForCodesWithoutAGlyph) {
  EXPECT_EQ(glyph(' '), Canvas::Cell{});
  EXPECT_EQ(characterOf(Canvas::Cell{}), ' ');
  for (const int code : {0, 1, 13, 27, 31, 127, 128, 200, 255}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(glyph(static_cast<unsigned char>(code)), Canvas::Cell{});
  }
}

TEST(Font, EveryGlyphIsDistinct) {
  std::set<Canvas::Cell> seen;
  for (int code = kFirst; code <= kLast; ++code) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(seen.insert(glyph(static_cast<unsigned char>(code))).second);
  }
}

// The input mark inverts a cell; a marked cell must never read as a character.
TEST(Font, InvertedGlyphsNeverReadAsCharacters) {
  for (int code = kFirst; code <= kLast; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(characterOf(inverted(glyph(static_cast<unsigned char>(code)))), -1);
  }
}

TEST(Font, BitsOfNoGlyphReadAsNoCharacter) {
  const Canvas::Cell cases[] = {
      {0x80, 0, 0, 0, 0, 0, 0, 0},                       // one pixel
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // all lit
      {0, 0, 0, 0, 0, 0, 0, 0x01},                       // bottom right pixel
      {0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF},  // a box
  };
  for (const Canvas::Cell& bits : cases) {
    SCOPED_TRACE(static_cast<int>(bits[0]));
    EXPECT_EQ(characterOf(bits), -1);
  }
  Canvas::Cell a = glyph('A');
  a[7] = 0x01;  // a drawing touching a letter's cell
  EXPECT_EQ(characterOf(a), -1);
}

// Neighbouring characters never touch: the right-most column stays dark ('_' runs on), and so
// does the bottom row, apart from descenders.
TEST(Font, CellEdgesStayDark) {
  const std::string reachesBottom = ",;_gjpqy";
  for (int code = kFirst; code <= kLast; ++code) {
    SCOPED_TRACE(code);
    const Canvas::Cell& bits = glyph(static_cast<unsigned char>(code));
    if (code != '_') {
      for (const std::uint8_t row : bits) EXPECT_EQ(row & 1, 0);
    }
    EXPECT_EQ(bits[7] != 0, reachesBottom.find(static_cast<char>(code)) != std::string::npos);
  }
}

}  // namespace
}  // namespace korvane
