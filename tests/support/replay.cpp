// Running korvane-replay in a temporary folder.
#include "support/replay.h"

#include <sys/wait.h>

#include <cstdlib>

namespace korvane::testing {

#ifndef KORVANE_REPLAY
// Runs korvane-replay through the shell and collects its exit status and standard error. The build
// may define the program's path; otherwise this bare name is looked up on PATH.
#define KORVANE_REPLAY "korvane-replay"
#endif

ReplayResult ReplayFolder::run(const std::string& keys, const std::string& arguments,
                               bool keysOnStdin) const {
  write(".keys", keys);
  const std::string command = "cd '" + path().string() + "' && '" + KORVANE_REPLAY + "' " +
                              (keysOnStdin ? "" : "--keys .keys ") + arguments +
                              (keysOnStdin ? " < .keys" : "") + " 2> .errors";
  const int raw = std::system(command.c_str());
  // std::system returns a wait status that must be unpacked; an end other than a normal exit gives
  // -1.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(".errors")};
}

}  // namespace korvane::testing
