// Key decoding for the fuzzers, and their failure report.
#include "fuzz_keys.h"

#include <cstdio>
#include <cstdlib>

#include "console/keys.h"

namespace korvane::fuzz {

std::vector<std::string> keysFromBytes(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      // A zero byte makes the next one an extended key's code, so 0, 75 gives extendedKey(75); a
      // zero at the very end is dropped.
      if (++i == size) break;
      keys.push_back(extendedKey(data[i]));
    } else {
      // Byte 10 gives Enter, as 13 does.
      keys.push_back(ordinaryKey(data[i] == '\n' ? 13 : data[i]));
    }
  }
  return keys;
}

void require(bool holds, const char* what, const std::string& detail) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.c_str());
  // An abort, unlike an exception, cannot be caught by a harness's own catch blocks.
  std::abort();
}

}  // namespace korvane::fuzz
