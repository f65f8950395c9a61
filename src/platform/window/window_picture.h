// The one-bit picture the window shows for a display: its canvas, or its text screen drawn with
// the program's own font.
#pragma once

#include "console/display.h"

namespace korvane {

// The canvas in graphics mode; in text mode the 25 text rows drawn cell by cell with glyph(), a
// row shorter than 80 characters blank to its end.
Canvas pictureOf(const Display& display);

}  // namespace korvane
