// Temporary folders for tests: made under the system's temporary folder and removed, with
// everything in them, when the test is done with them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

// A folder's files by name.
class FolderFiles {
 public:
  const std::filesystem::path& path() const { return path_; }
  std::string read(const std::string& name) const;  // a file of the folder, whole
  // Writes a file of the folder; throws std::runtime_error when it cannot.
  void write(const std::string& name, const std::string& bytes) const;
  // The names in the folder, or in a folder inside it, sorted.
  std::vector<std::string> names(const std::string& folder = ".") const;

 protected:
  std::filesystem::path path_;
};

class TemporaryFolder : public FolderFiles {
 public:
  // A new empty folder named korvane-<purpose>-XXXXXX; throws std::runtime_error when none can be
  // made.
  explicit TemporaryFolder(std::string_view purpose = "test");
  ~TemporaryFolder();  // removes it with everything in it
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

// A folder as the current directory while the object lives: a new temporary one, removed
// afterwards, or one given, left as it is.
class WorkingFolder : public FolderFiles {
 public:
  WorkingFolder();
  explicit WorkingFolder(std::filesystem::path path);
  ~WorkingFolder();  // the old current directory again
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path old_;
  std::optional<TemporaryFolder> made_;
};

}  // namespace korvane::testing
