// Pictures of the canvas: PBM (P4) always, PNG where libpng is built in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/canvas.h"

namespace korvane {

// Writes the canvas as a binary PBM: "P4\n640 200\n" and then the canvas bytes as they are, so a
// lit pixel is a 1 (which PBM viewers show black). The file is replaced atomically by the program's
// one file writer (disk/atomic_writer.h): a symbolic link followed, written beside the file under a
// temporary name, synced, then renamed over it; a device or pipe is written into. Blocks on the
// disk only; throws nothing. Returns false with errno set on failure, leaving no temporary file
// and the target as it was.
bool writePbm(const Canvas& canvas, const std::string& path);

#ifdef KORVANE_HAVE_PNG
// The canvas as a 640 x 200 one-bit grayscale PNG, lit pixels white and dark pixels black, with a
// pHYs chunk of 12 pixels per unit across and 5 down (unit unknown): the pixel shape. For a picture
// kept in memory (the page's screenshots). Blocks on nothing; throws nothing; empty when libpng
// refuses or memory runs out.
std::vector<std::uint8_t> pngBytes(const Canvas& canvas);

// Writes the bytes pngBytes gives as the file, replaced atomically like writePbm; false with errno
// set on failure (EIO when libpng refuses, ENOMEM when memory runs out).
bool writePng(const Canvas& canvas, const std::string& path);
#endif

// Writes a PNG when the name ends in ".png" (any case) and PNG is built in, otherwise a PBM.
// Same contract as the writer it picks.
bool writeImage(const Canvas& canvas, const std::string& path);

}  // namespace korvane
