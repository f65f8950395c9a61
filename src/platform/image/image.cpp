// Writing the canvas as a PBM or PNG file, replaced atomically, and reading a PBM back.
#include "platform/image/image.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "disk/atomic_writer.h"
#include "disk/file_descriptor.h"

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

bool isPbmSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Steps over the whitespace and '#' comments between the fields of a PBM header; false when there
// was none, as fields must be separated.
bool skipSeparators(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '#') {
      while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
    } else if (isPbmSpace(c)) {
      ++at;
    } else {
      break;
    }
  }
  return at > start;
}

std::optional<int> headerNumber(std::string_view text, std::size_t& at) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() + at) return std::nullopt;
  at = static_cast<std::size_t>(end - text.data());
  return value;
}

// The whole file, or nothing when it cannot be read or is larger than any canvas picture with a
// sane header could be.
std::optional<std::string> readSmallFile(const std::string& path) {
  constexpr std::size_t kLimit = kBodyBytes + 4096;
  FileDescriptor file;
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file.fd < 0) return std::nullopt;
  std::string text(kLimit + 1, '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(file.fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done > kLimit) return std::nullopt;
  text.resize(done);
  return text;
}

}  // namespace

bool writePbm(const Canvas& canvas, const std::string& path) {
  Bytes bytes(kPbmHeader.size() + kBodyBytes);
  std::copy(kPbmHeader.begin(), kPbmHeader.end(), bytes.begin());
  std::copy(canvas.bytes(), canvas.bytes() + kBodyBytes, bytes.begin() + kPbmHeader.size());
  return writeAtomically(path, bytes);
}

#ifdef KORVANE_HAVE_PNG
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

std::optional<Canvas> readPbm(const std::string& path) {
  const std::optional<std::string> text = readSmallFile(path);
  if (!text || text->compare(0, 2, "P4") != 0) return std::nullopt;
  std::size_t at = 2;
  if (!skipSeparators(*text, at)) return std::nullopt;
  const std::optional<int> width = headerNumber(*text, at);
  if (!width || !skipSeparators(*text, at)) return std::nullopt;
  const std::optional<int> height = headerNumber(*text, at);
  // Exactly one whitespace byte ends the header; the body may begin with any byte at all.
  if (!height || at >= text->size() || !isPbmSpace((*text)[at])) return std::nullopt;
  ++at;
  if (*width != kCanvasWidth || *height != kCanvasHeight || text->size() - at != kBodyBytes) {
    return std::nullopt;
  }
  Canvas canvas;
  const auto* body = reinterpret_cast<const std::uint8_t*>(text->data() + at);
  for (int row = 1; row <= kGridRows; ++row) {
    for (int column = 1; column <= kGridColumns; ++column) {
      Canvas::Cell bits;
      for (int i = 0; i < 8; ++i)
        bits[i] = body[(8 * (row - 1) + i) * kCanvasRowBytes + column - 1];
      canvas.setCell(row, column, bits);
    }
  }
  return canvas;
}

}  // namespace korvane
