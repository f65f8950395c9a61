// Whole files through streams, folders through std::filesystem.
#include "support/files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace korvane::testing {

namespace fs = std::filesystem;

// Moves whole files as raw bytes, in binary mode so that line ends stay as they are, and lists
// folders. A failed read gives empty text, while a failed write throws.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // Flushing here brings out errors the destructor would swallow, such as a full disk.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void writeFile(const fs::path& path, const std::string& bytes, fs::perms perms) {
  writeFile(path, bytes);
  // Set after the write, so even read-only permissions can be given.
  fs::permissions(path, perms);
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting makes lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::size_t openDescriptors() {
  // Counts the iterator's own descriptor too, so compare two counts.
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

}  // namespace korvane::testing
