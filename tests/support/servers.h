// What the tests' own servers (a cupsd, an emulated printer) need: processes started and
// stopped by id with their output in a log, a free loopback port and waits that block until a
// file in some folders is written.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane::testing {

// Starts the program (argv[0] a full path) with standard input from /dev/null and both outputs
// to the log file; its process id, or 0 when it could not be started.
pid_t spawnLogged(const std::vector<std::string>& argv, const std::filesystem::path& log);
// Ends the process with SIGTERM, or SIGKILL when it has not exited 10 seconds later, and reaps it.
void stopProcess(pid_t pid);

// A TCP port on the loopback that nothing listens on just now.
int freePort();

// Wakes whenever a file in one of the folders is created, written or renamed.
class FolderWatch {
 public:
  explicit FolderWatch(const std::vector<std::filesystem::path>& folders);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Blocks until a file is written or the deadline passes; false at the deadline.
  bool wait(std::chrono::steady_clock::time_point deadline) const;

 private:
  int fd_;
};

// Blocks until the folder holds a non-empty file of that name, or the time passes (false then):
// for writers that claim the name empty first and rename the whole file over it.
bool waitForFile(const std::filesystem::path& folder, const std::string& name,
                 std::chrono::seconds limit);

}  // namespace korvane::testing
