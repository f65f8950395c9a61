// Running korvane-replay as a process in a temporary folder of its own.
#pragma once

#include <filesystem>
#include <string>

namespace korvane::testing {

struct ReplayResult {
  int status;          // the exit status
  std::string errors;  // what it wrote to standard error
};

class ReplayFolder {
 public:
  ReplayFolder();   // a new empty folder under the system's temporary folder
  ~ReplayFolder();  // removes it with everything in it
  ReplayFolder(const ReplayFolder&) = delete;
  ReplayFolder& operator=(const ReplayFolder&) = delete;

  // Runs korvane-replay in the folder with the arguments (a shell word list) and the key script
  // written to a file given as --keys, unless keysOnStdin, when it comes on standard input.
  ReplayResult run(const std::string& keys, const std::string& arguments = "",
                   bool keysOnStdin = false) const;
  std::string read(const std::string& name) const;  // a file of the folder, whole
  void write(const std::string& name, const std::string& bytes) const;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace korvane::testing
