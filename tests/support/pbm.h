// Reading a picture the program wrote back into a canvas, for tests that check it pixel by pixel.
#pragma once

#include <optional>
#include <string>

#include "console/canvas.h"

namespace korvane::testing {

// Reads a binary PBM of exactly 640 x 200 pixels (comments in the header allowed) back into a
// canvas. Nothing when the file cannot be read, is not such a PBM, or its body is short or has
// bytes after it.
std::optional<Canvas> readPbm(const std::string& path);

}  // namespace korvane::testing
