// Key decoding for the fuzzers, their temporary folder and their failure report.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "console/keys.h"
#include "support/temporary_folder.h"

namespace korvane::fuzz {
namespace {

// Made on the first call, removed when the fuzzer exits.
const std::filesystem::path& folder() {
  static const testing::TemporaryFolder made("fuzz");
  return made.path();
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
  std::filesystem::current_path(folder());
}

void emptyWorkFolder() {
  for (const auto& entry : std::filesystem::directory_iterator(folder())) {
    std::filesystem::remove_all(entry.path());
  }
}

void require(bool holds, const char* what, const std::string& detail) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace korvane::fuzz
