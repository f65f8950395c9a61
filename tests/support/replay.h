// Running korvane-replay as a process in a temporary folder of its own.
#pragma once

#include <string>

#include "support/temporary_folder.h"

namespace korvane::testing {

struct ReplayResult {
  int status;          // the exit status
  std::string errors;  // what it wrote to standard error
};

// A new empty temporary folder (removed afterwards) to run korvane-replay in.
class ReplayFolder : public TemporaryFolder {
 public:
  ReplayFolder() : TemporaryFolder("test") {}

  // Runs korvane-replay in the folder with the arguments (a shell word list) and the key script
  // written to a file given as --keys, unless keysOnStdin, when it comes on standard input.
  ReplayResult run(const std::string& keys, const std::string& arguments = "",
                   bool keysOnStdin = false) const;
};

}  // namespace korvane::testing
