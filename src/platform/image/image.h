// Pictures of the canvas: PBM (P4) always, PNG where libpng is built in, and a PBM reader for
// golden-picture tests.
#pragma once

#include <optional>
#include <string>

#include "console/canvas.h"

namespace korvane {

// Writes the canvas as a binary PBM: "P4\n640 200\n" and then the canvas bytes as they are, so a
// lit pixel is a 1 (which PBM viewers show black). The file is replaced atomically: written beside
// the target under a temporary name, then renamed over it. Blocks on the disk only; throws nothing.
// Returns false with errno set on failure, leaving no temporary file and the target as it was.
bool writePbm(const Canvas& canvas, const std::string& path);

#ifdef KORVANE_HAVE_PNG
// Writes the canvas as a 640 x 200 one-bit grayscale PNG, lit pixels white and dark pixels black,
// with a pHYs chunk of 12 pixels per unit across and 5 down (unit unknown): the pixel shape.
// Replaced atomically like writePbm; false with errno set on failure (EIO when libpng refuses).
bool writePng(const Canvas& canvas, const std::string& path);
#endif

// Writes a PNG when the name ends in ".png" (any case) and PNG is built in, otherwise a PBM.
// Same contract as the writer it picks.
bool writeImage(const Canvas& canvas, const std::string& path);

// Reads a binary PBM of exactly 640 x 200 pixels (comments in the header allowed) back into a
// canvas. Nothing when the file cannot be read, is not such a PBM, or its body is short or has
// bytes after it. Throws nothing but std::bad_alloc.
std::optional<Canvas> readPbm(const std::string& path);

}  // namespace korvane
