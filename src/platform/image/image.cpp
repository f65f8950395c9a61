// Writing the canvas as a PBM or PNG file, replaced atomically, and reading a PBM back.
#include "platform/image/image.h"

#include <fcntl.h>
#include <sys/stat.h>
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

#ifdef KORVANE_HAVE_PNG
#include <png.h>

#include <csetjmp>
#endif

namespace korvane {
namespace {

constexpr std::size_t kBodyBytes = kCanvasRowBytes * kCanvasHeight;
constexpr std::string_view kPbmHeader = "P4\n640 200\n";

using Bytes = std::vector<std::uint8_t>;

// An open file descriptor, closed on the way out with errno kept.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    const int saved = errno;
    close();
    errno = saved;
  }

  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  void reset(int fd) {
    close();
    fd_ = fd;
  }
  // False with errno set when the close reports a failure (a delayed write error, say).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Writes every byte, going on after short writes.
bool writeAll(int fd, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A file created beside its target under a name of its own; removed again on the way out unless
// it has been renamed over the target. errno survives the removal.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    // O_EXCL keeps us off another writer's file; the mode honours the umask like any new file.
    for (int attempt = 0; attempt < 100 && !file_.isOpen(); ++attempt) {
      name_ = folder + ".korvane-image-" + std::to_string(getpid()) + "-" +
              std::to_string(attempt) + ".tmp";
      file_.reset(::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (!file_.isOpen() && errno != EEXIST) break;
    }
    created_ = file_.isOpen();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    const int saved = errno;
    file_.close();
    if (created_ && !renamed_) ::unlink(name_.c_str());
    errno = saved;
  }

  bool created() const { return created_; }

  bool write(const Bytes& bytes) { return writeAll(file_.get(), bytes); }

  // Makes the bytes durable before the rename, so the target is never seen half written.
  bool replace(const std::string& target) {
    if (::fsync(file_.get()) != 0 || !file_.close()) return false;
    if (::rename(name_.c_str(), target.c_str()) != 0) return false;
    renamed_ = true;
    return true;
  }

 private:
  FileDescriptor file_{-1};
  std::string name_;
  bool created_ = false;
  bool renamed_ = false;
};

bool writeAtomically(const std::string& path, const Bytes& bytes) {
  // A device or pipe named as the target (/dev/stdout, /dev/null) is written to, never replaced:
  // a rename would put a plain file in its place.
  struct stat status;
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    FileDescriptor target(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    return target.isOpen() && writeAll(target.get(), bytes) && target.close();
  }
  TemporaryFile file(path);
  return file.created() && file.write(bytes) && file.replace(path);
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
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.isOpen()) return std::nullopt;
  std::string text(kLimit + 1, '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(file.get(), text.data() + done, text.size() - done);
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
