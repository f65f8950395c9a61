// The canvas as PNG bytes, and written as a PBM or PNG file, replaced atomically.
#include "platform/image/image.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "disk/atomic_writer.h"
#include "platform/image/scaled_picture.h"

#ifdef KORVANE_HAVE_PNG
#include <png.h>

#include <csetjmp>
#endif

namespace korvane {
namespace {

constexpr std::string_view kPbmHeader = "P4\n640 200\n";

using Bytes = std::vector<std::uint8_t>;

// The scaled picture's grey levels, one byte a pixel, row after row; empty for a size below 1.
Bytes scaledGrey(const Canvas& canvas, int width, int height) {
  if (width < 1 || height < 1) return {};
  const ScaledPicture picture(width, height);
  Bytes grey(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    picture.paintRow(canvas, y, row.data());
    // Red, green and blue are the same level.
    std::transform(row.begin(), row.end(), grey.begin() + static_cast<std::ptrdiff_t>(y) * width,
                   [](std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel & 0xFF); });
  }
  return grey;
}

// Every picture goes through the one atomic writer; a device or pipe named as the target
// (/dev/stdout, /dev/null) is written to, never replaced: a rename would put a plain file in its
// place. 0 or errno.
int replaceWith(const std::string& path, const Bytes& bytes) {
  AtomicWriter writer;
  int error = writer.open(path, OtherTargets::writeInto);
  if (error == 0) {
    error = writer.write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  }
  if (error == 0) error = writer.commit();
  return error;
}

// errno is set once the writer, and with it any temporary file, is gone.
bool writeAtomically(const std::string& path, const Bytes& bytes) {
  const int error = replaceWith(path, bytes);
  errno = error;
  return error == 0;
}

#ifdef KORVANE_HAVE_PNG
constexpr png_uint_32 kPixelsPerUnitAcross = 12;
constexpr png_uint_32 kPixelsPerUnitDown = 5;

// Where libpng's output goes; an allocation failure is noted here rather than thrown through C.
struct PngSink {
  Bytes bytes;
  bool outOfMemory = false;
};

void appendToSink(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  try {
    sink->bytes.insert(sink->bytes.end(), data, data + size);
  } catch (const std::bad_alloc&) {
    sink->outOfMemory = true;
  }
}

void flushNothing(png_structp) {}

[[noreturn]] void jumpBack(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// What encodePng writes: rows of rowBytes bytes each, samples of depth bits, and whether each
// pixel is 2.4 times as tall as wide (the canvas as it is) or square.
struct PngPicture {
  png_uint_32 width;
  png_uint_32 height;
  int depth;
  const std::uint8_t* rows;
  std::size_t rowBytes;
  bool screenPixels;
};

// Encodes into the sink. libpng reports errors by longjmp back to here, so this frame holds no
// object with a destructor.
bool encodePng(const PngPicture& picture, PngSink& sink) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, ignoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, appendToSink, flushNothing);
  png_set_IHDR(png, info, picture.width, picture.height, picture.depth, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The pixel shape: each pixel 2.4 times as tall as wide (12 : 5), so a viewer that honours it
  // shows the picture at 4:3, as the monitor did.
  if (picture.screenPixels)
    png_set_pHYs(png, info, kPixelsPerUnitAcross, kPixelsPerUnitDown, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < picture.height; ++y)
    png_write_row(png, picture.rows + y * picture.rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The canvas as it is: a one-bit gray sample of 1 is white, so the canvas rows go out as they are.
PngPicture canvasPng(const Canvas& canvas) {
  return {kCanvasWidth, kCanvasHeight, 1, canvas.bytes(), kCanvasRowBytes, true};
}

PngPicture greyPng(const Bytes& grey, int width, int height) {
  return {static_cast<png_uint_32>(width),
          static_cast<png_uint_32>(height),
          8,
          grey.data(),
          static_cast<std::size_t>(width),
          false};
}

bool endsWithPng(const std::string& path) {
  constexpr std::string_view kSuffix = ".png";
  if (path.size() < kSuffix.size()) return false;
  for (std::size_t i = 0; i < kSuffix.size(); ++i) {
    const char c = path[path.size() - kSuffix.size() + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kSuffix[i]) return false;
  }
  return true;
}
#endif

}  // namespace

bool writePbm(const Canvas& canvas, const std::string& path) {
  Bytes bytes(kPbmHeader.size() + kCanvasBytes);
  std::copy(kPbmHeader.begin(), kPbmHeader.end(), bytes.begin());
  std::copy(canvas.bytes(), canvas.bytes() + kCanvasBytes, bytes.begin() + kPbmHeader.size());
  return writeAtomically(path, bytes);
}

#ifdef KORVANE_HAVE_PNG
std::vector<std::uint8_t> pngBytes(const Canvas& canvas) {
  PngSink sink;
  if (!encodePng(canvasPng(canvas), sink) || sink.outOfMemory) return {};
  return std::move(sink.bytes);
}

std::vector<std::uint8_t> scaledPngBytes(const Canvas& canvas, int width, int height) {
  try {
    const Bytes grey = scaledGrey(canvas, width, height);
    PngSink sink;
    if (grey.empty() || !encodePng(greyPng(grey, width, height), sink) || sink.outOfMemory)
      return {};
    return std::move(sink.bytes);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

bool writePng(const Canvas& canvas, const std::string& path) {
  PngSink sink;
  if (!encodePng(canvasPng(canvas), sink) || sink.outOfMemory) {
    errno = sink.outOfMemory ? ENOMEM : EIO;
    return false;
  }
  return writeAtomically(path, sink.bytes);
}
#endif

bool writeScaledImage(const Canvas& canvas, int width, int height, const std::string& path) {
  if (width < 1 || height < 1) {
    errno = EINVAL;
    return false;
  }
#ifdef KORVANE_HAVE_PNG
  if (endsWithPng(path)) {
    const Bytes png = scaledPngBytes(canvas, width, height);
    if (png.empty()) {
      errno = EIO;
      return false;
    }
    return writeAtomically(path, png);
  }
#endif
  const std::string header =
      "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  Bytes bytes(header.begin(), header.end());
  const Bytes grey = scaledGrey(canvas, width, height);
  bytes.insert(bytes.end(), grey.begin(), grey.end());
  return writeAtomically(path, bytes);
}

bool writeImage(const Canvas& canvas, const std::string& path) {
#ifdef KORVANE_HAVE_PNG
  if (endsWithPng(path)) return writePng(canvas, path);
#endif
  return writePbm(canvas, path);
}

}  // namespace korvane
