// The page's disk over the page's storage. Each operation is one call of the page's interface
// (page/page_interface.js) that the program sleeps in through Asyncify until storage answers.
// Each answers a size, or one of the results below, which the call is handed so that they are
// written once: missing when storage has no such record, full when the browser has no room left,
// refused for any other refusal of storage.
#include "platform/web/web_disk.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "disk/names.h"
#include "state/failure.h"

namespace {

constexpr int kMissing = -1;
constexpr int kFull = -2;
constexpr int kRefused = -3;

}  // namespace

// The bodies below are JavaScript, which clang-format would take for C++ and break.
// clang-format off
// The record of that name (UTF-8), copied into memory from malloc at *bytes; its size.
EM_ASYNC_JS(int, korvane_disk_read,
            (const char* name, unsigned char** bytes, int missing, int refused), {
  let found;
  try {
    found = await Module.korvanePage.readDriver(UTF8ToString(name));
  } catch (error) {
    console.error("korvane: the driver file could not be read:", error);
    return refused;
  }
  if (found === undefined) return missing;
  const at = _malloc(Math.max(found.length, 1));
  HEAPU8.set(found, at);
  HEAPU32[bytes >> 2] = at;
  return found.length;
});

// Stores the bytes as the record of that name; 0 once the browser has them on disk.
EM_ASYNC_JS(int, korvane_disk_store,
            (const char* name, const unsigned char* bytes, int size, int full, int refused), {
  try {
    await Module.korvanePage.storeDriver(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
    return 0;
  } catch (error) {
    if (error && error.name === "QuotaExceededError") return full;
    console.error("korvane: the driver file could not be stored:", error);
    return refused;
  }
});

// The names of every record, each ended by a NUL, in memory from malloc at *names; their size.
EM_ASYNC_JS(int, korvane_disk_names, (char** names, int refused), {
  let list;
  try {
    list = await Module.korvanePage.driverNames();
  } catch (error) {
    console.error("korvane: the driver files could not be listed:", error);
    return refused;
  }
  const text =
      new TextEncoder().encode(list.map((name) => name + String.fromCharCode(0)).join(""));
  const at = _malloc(Math.max(text.length, 1));
  HEAPU8.set(text, at);
  HEAPU32[names >> 2] = at;
  return text.length;
});
// clang-format on

EM_ASYNC_JS(double, korvane_disk_free_bytes, (), { return await Module.korvanePage.freeBytes(); });

namespace korvane {
namespace {

constexpr std::size_t kMaxName = 255;  // bytes, as the native file systems allow

// The name of the record a path stands for; throws what the native disk says of such a path.
std::string recordName(const std::string& path) {
  if (path.empty() || path.find('/') != std::string::npos || path.size() > kMaxName) {
    throwFailure(kPathNotFound);
  }
  if (path == "." || path == "..") throwFailure(kAccessDenied);  // the folder itself
  return path;
}

// Takes over memory the page filled with malloc.
std::string takeBytes(void* bytes, int size) {
  std::string taken(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
  std::free(bytes);
  return taken;
}

void throwFor(int result) {
  if (result == kMissing) throwFailure(kFileNotFound);
  if (result == kFull) throwFailure(kDiskFull);
  if (result < 0) throwFailure(kDiskMediaError);
}

// The record's bytes, or none when storage has no record of that name.
std::optional<std::string> readRecord(const std::string& name) {
  unsigned char* bytes = nullptr;
  const int size = korvane_disk_read(name.c_str(), &bytes, kMissing, kRefused);
  if (size == kMissing) return std::nullopt;
  throwFor(size);
  return takeBytes(bytes, size);
}

std::vector<std::string> recordNames() {
  char* names = nullptr;
  const int size = korvane_disk_names(&names, kRefused);
  throwFor(size);
  const std::string all = takeBytes(names, size);
  std::vector<std::string> list;
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t end = all.find('\0', start);
    list.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return list;
}

class RecordReader final : public FileReader {
 public:
  explicit RecordReader(std::string bytes) : bytes_(std::move(bytes)) {}
  int readByte() override {
    if (next_ == bytes_.size()) return -1;
    return static_cast<unsigned char>(bytes_[next_++]);
  }

 private:
  std::string bytes_;
  std::size_t next_ = 0;
};

class RecordReplacement final : public FileReplacement {
 public:
  explicit RecordReplacement(std::string name) : name_(std::move(name)) {}
  void write(std::string_view bytes) override { bytes_ += bytes; }
  void commit() override {
    const auto* bytes = reinterpret_cast<const unsigned char*>(bytes_.data());
    throwFor(
        korvane_disk_store(name_.c_str(), bytes, static_cast<int>(bytes_.size()), kFull, kRefused));
  }

 private:
  std::string name_;
  std::string bytes_;
};

}  // namespace

std::unique_ptr<FileReader> WebDisk::openForReading(const std::string& path) {
  const std::string name = recordName(path);
  std::optional<std::string> bytes = readRecord(name);
  if (!bytes) {
    const std::optional<std::string> match = onlyMatchIgnoringCase(recordNames(), name);
    if (match) bytes = readRecord(*match);
  }
  if (!bytes) throwFailure(kFileNotFound);
  return std::make_unique<RecordReader>(std::move(*bytes));
}

std::unique_ptr<FileReplacement> WebDisk::replace(const std::string& path) {
  return std::make_unique<RecordReplacement>(recordName(path));
}

std::vector<DirectoryEntry> WebDisk::listMatching(std::string_view suffix) {
  std::vector<DirectoryEntry> entries;
  for (std::string& name : recordNames()) {
    if (listedFor(name, suffix)) entries.push_back({std::move(name), false});
  }
  return entries;
}

std::uint64_t WebDisk::freeBytes() {
  const double bytes = korvane_disk_free_bytes();
  return bytes > 0 ? static_cast<std::uint64_t>(bytes) : 0;
}

}  // namespace korvane
