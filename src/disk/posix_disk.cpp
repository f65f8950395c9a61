// The driver files' disk on the program's own machine: the current folder.
#include "disk/posix_disk.h"

namespace korvane {

std::unique_ptr<FileReader> PosixDisk::openForReading(const std::string& path) {
  return std::make_unique<ReadFile>(path);
}

std::unique_ptr<FileReplacement> PosixDisk::replace(const std::string& path) {
  return std::make_unique<ReplacementFile>(path);
}

std::vector<DirectoryEntry> PosixDisk::listMatching(std::string_view suffix) {
  return korvane::listMatching(".", suffix);
}

std::uint64_t PosixDisk::freeBytes() {
  return korvane::freeBytes(".");
}

}  // namespace korvane
