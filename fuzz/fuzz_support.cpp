// Key decoding for the fuzzers, their temporary folder and their failure report.
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "console/keys.h"

namespace korvane::fuzz {
namespace {

std::filesystem::path folder;

void removeFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

std::string keysFromBytes(const std::uint8_t* data, std::size_t size) {
  std::string keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      if (++i == size) break;
      keys += extendedKey(data[i]);
    } else {
      keys += ordinaryKey(data[i] == '\n' ? 13 : data[i]);
    }
  }
  return keys;
}

void workInTemporaryFolder() {
  std::string name = (std::filesystem::temp_directory_path() / "korvane-fuzz-XXXXXX").string();
  require(mkdtemp(name.data()) != nullptr, "a temporary folder");
  folder = name;
  std::filesystem::current_path(folder);
  std::atexit(removeFolder);
}

void emptyWorkFolder() {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::filesystem::remove_all(entry.path());
  }
}

void require(bool holds, const char* what, const std::string& detail) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace korvane::fuzz
