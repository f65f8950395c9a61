// The program's own 8 x 8 glyphs for codes 32 to 126, and reading a cell back to its character.
#pragma once

#include "console/canvas.h"

namespace korvane {

// The glyph of a character; codes outside 32..126 draw as the blank glyph.
const Canvas::Cell& glyph(unsigned char code);

// The character shown for c on the text screen and sent to the printer: c itself for codes 32 to
// 126, a blank for any other byte (a control byte that a loaded driver name may hold).
char shownCharacter(char c);

// The character whose glyph is exactly these bits, or -1 when no glyph matches.
int characterOf(const Canvas::Cell& bits);

}  // namespace korvane
