// Temporary folders from mkdtemp, removed with remove_all.
#include "support/temporary_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/files.h"

namespace korvane::testing {

namespace fs = std::filesystem;

// Gives tests a folder whose files they reach by name: FolderFiles joins each name to path_, which
// the derived classes set. TemporaryFolder creates its folder and deletes it, while WorkingFolder
// enters one and goes back to the old directory at the end.
std::string FolderFiles::read(const std::string& name) const {
  return readFile(path_ / name);
}

void FolderFiles::write(const std::string& name, const std::string& bytes) const {
  writeFile(path_ / name, bytes);
}

std::vector<std::string> FolderFiles::names(const std::string& folder) const {
  return namesIn(path_ / folder);
}

TemporaryFolder::TemporaryFolder(std::string_view purpose) {
  std::string pattern =
      (fs::temp_directory_path() / ("korvane-" + std::string(purpose) + "-XXXXXX")).string();
  // mkdtemp replaces the X's in place, so afterwards the pattern is the folder's real path.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder " + pattern + ": " +
                             std::strerror(errno));
  }
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

WorkingFolder::WorkingFolder() : old_(fs::current_path()), made_(std::in_place, "disk") {
  path_ = made_->path();
  fs::current_path(path_);
}

WorkingFolder::WorkingFolder(fs::path path) : old_(fs::current_path()) {
  path_ = std::move(path);
  fs::current_path(path_);
}

WorkingFolder::~WorkingFolder() {
  std::error_code ignored;
  // This runs before made_ is destroyed, so the process has left the temporary folder by the time
  // it is removed.
  fs::current_path(old_, ignored);
}

}  // namespace korvane::testing
