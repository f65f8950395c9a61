// The screen as a screen reader gets it: the 25 rows as plain text, and for the response graph a
// short description in words. Pure, so that the native build tests it too.
#pragma once

#include <array>
#include <string>

#include "console/canvas.h"
#include "console/display.h"

namespace korvane {

struct ReaderScreen {
  // Each row's characters; a cell that holds no one glyph (a line of a drawing, the input mark)
  // is a blank, and trailing blanks are cut.
  std::array<std::string, kGridRows> rows;
  // For the response graph, what it shows: its axes, the labels written on it (the driver's name,
  // the box volume and tuning) and, from the points it drew, the level at each labelled
  // frequency, where it crosses -3 and -10 dB, its peak above 0 dB and where it was cut at the
  // axis's bounds; empty for any other screen.
  std::string graph;
  bool operator==(const ReaderScreen&) const = default;
};

// Reads what the display shows as text. Throws nothing but std::bad_alloc.
ReaderScreen readerScreen(const Display& display);

}  // namespace korvane
