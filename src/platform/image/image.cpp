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

#ifdef KORVANE_HAVE_PNG
#include <png.h>

#include <csetjmp>
#endif

namespace korvane {
namespace {

constexpr std::size_t kBodyBytes = kCanvasRowBytes * kCanvasHeight;
constexpr std::string_view kPbmHeader = "P4\n640 200\n";

using Bytes = std::vector<std::uint8_t>;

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

// Encodes into the sink. libpng reports errors by longjmp back to here, so this frame holds no
// object with a destructor.
bool encodePng(const Canvas& canvas, PngSink& sink) {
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
  png_set_IHDR(png, info, kCanvasWidth, kCanvasHeight, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The pixel shape: each pixel 2.4 times as tall as wide (12 : 5), so a viewer that honours it
  // shows the picture at 4:3, as the monitor did.
  png_set_pHYs(png, info, kPixelsPerUnitAcross, kPixelsPerUnitDown, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  // A one-bit gray sample of 1 is white: the canvas rows go out as they are.
  for (int y = 0; y < kCanvasHeight; ++y) png_write_row(png, canvas.bytes() + y * kCanvasRowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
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
  Bytes bytes(kPbmHeader.size() + kBodyBytes);
  std::copy(kPbmHeader.begin(), kPbmHeader.end(), bytes.begin());
  std::copy(canvas.bytes(), canvas.bytes() + kBodyBytes, bytes.begin() + kPbmHeader.size());
  return writeAtomically(path, bytes);
}

#ifdef KORVANE_HAVE_PNG
std::vector<std::uint8_t> pngBytes(const Canvas& canvas) {
  PngSink sink;
  if (!encodePng(canvas, sink) || sink.outOfMemory) return {};
  return std::move(sink.bytes);
}

bool writePng(const Canvas& canvas, const std::string& path) {
  PngSink sink;
  if (!encodePng(canvas, sink) || sink.outOfMemory) {
    errno = sink.outOfMemory ? ENOMEM : EIO;
    return false;
  }
  return writeAtomically(path, sink.bytes);
}
#endif

bool writeImage(const Canvas& canvas, const std::string& path) {
#ifdef KORVANE_HAVE_PNG
  if (endsWithPng(path)) return writePng(canvas, path);
#endif
  return writePbm(canvas, path);
}

}  // namespace korvane
