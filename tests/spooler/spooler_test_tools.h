// What the tests' own print servers share: shell lines, small files, processes started and
// stopped by id, a free loopback port and a wait that blocks until a file in some folders is
// written.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane::testing {

// Runs a shell line; its exit status (-1 when it did not exit), with what it wrote to standard
// output and standard error in *output.
int shell(const std::string& line, std::string* output = nullptr);

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text,
               std::filesystem::perms perms);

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

}  // namespace korvane::testing
