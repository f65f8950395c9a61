// Pictures of the canvas: PBM (P4) always, PNG where libpng is built in; and the canvas scaled
// as the window scales it, as PGM (P5) or an 8-bit grey PNG.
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

// The canvas scaled to width x height as the window shows it (ScaledPicture: lit pixels light
// grey on black), as an 8-bit grayscale PNG with square pixels, which any viewer shows at the
// shape it is: 1280 x 960 is the 4:3 screen. For the page's 4:3 screenshots and korvane-replay.
// Blocks on nothing; throws nothing; empty when a size is below 1, libpng refuses or memory
// runs out.
std::vector<std::uint8_t> scaledPngBytes(const Canvas& canvas, int width, int height);
#endif

// Writes the canvas scaled to width x height as scaledPngBytes does: a PNG when the name ends in
// ".png" and PNG is built in, otherwise a binary PGM (P5, grey levels 0 to 255), replaced
// atomically like writePbm. False with errno set on failure (EINVAL for a size below 1).
bool writeScaledImage(const Canvas& canvas, int width, int height, const std::string& path);

// Writes a PNG when the name ends in ".png" (any case) and PNG is built in, otherwise a PBM.
// Same contract as the writer it picks.
bool writeImage(const Canvas& canvas, const std::string& path);

}  // namespace korvane
