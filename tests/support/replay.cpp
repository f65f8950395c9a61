// Running korvane-replay in a temporary folder.
#include "support/replay.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace korvane::testing {

#ifndef KORVANE_REPLAY
#define KORVANE_REPLAY "korvane-replay"
#endif

ReplayFolder::ReplayFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvane-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

ReplayFolder::~ReplayFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ReplayResult ReplayFolder::run(const std::string& keys, const std::string& arguments,
                               bool keysOnStdin) const {
  write(".keys", keys);
  const std::string command = "cd '" + path_.string() + "' && '" + KORVANE_REPLAY + "' " +
                              (keysOnStdin ? "" : "--keys .keys ") + arguments +
                              (keysOnStdin ? " < .keys" : "") + " 2> .errors";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(".errors")};
}

std::string ReplayFolder::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ReplayFolder::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

}  // namespace korvane::testing
