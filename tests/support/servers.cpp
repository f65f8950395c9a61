// Processes through posix_spawn, the free port from a socket bound to port 0, and the folder wait
// on inotify.
#include "support/servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts and stops server processes and waits for the files they write. The id from spawnLogged is
// what stopProcess later takes, and waitForFile alternates between checking the file and blocking
// in a FolderWatch under one deadline. Started programs inherit the test's environment through
// this variable.
extern char** environ;

namespace korvane::testing {

namespace fs = std::filesystem;

constexpr int kStopMs = 10000;

pid_t spawnLogged(const std::vector<std::string>& argv, const fs::path& log) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Comes after the log is opened as 1: both outputs then share one file offset and do not
  // overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number, not -1, on failure.
  return spawned == 0 ? pid : 0;
}

// The id must be that of a running child; 0, spawnLogged's failure value, would signal the test's
// own process group.
void stopProcess(pid_t pid) {
  kill(pid, SIGTERM);
  kill(pid, SIGCONT);  // a paused process takes the signal only once it runs
  // A pidfd turns readable when the process exits, which gives the wait a time limit that waitpid
  // lacks.
  const int exited = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  pollfd ready{exited, POLLIN, 0};
  // Without a pidfd there is no timed wait, so SIGKILL follows at once. The child is not yet
  // reaped, so its id cannot have been reused.
  if (exited < 0 || poll(&ready, 1, kStopMs) <= 0) kill(pid, SIGKILL);
  if (exited >= 0) close(exited);
  waitpid(pid, nullptr, 0);
}

int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port field is still 0, so the kernel picks a free port and getsockname reads it back.
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  close(fd);
  return bound ? ntohs(address.sin_port) : 0;
}

FolderWatch::FolderWatch(const std::vector<fs::path>& folders)
    : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
  for (const fs::path& folder : folders) {
    inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY);
  }
}

FolderWatch::~FolderWatch() {
  close(fd_);
}

bool FolderWatch::wait(std::chrono::steady_clock::time_point deadline) const {
  // Rounded up, so 0.4 ms left waits 1 ms instead of counting as passed.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  pollfd ready{fd_, POLLIN, 0};
  if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
  char events[4096];
  // Empties the queue, or the next wait would return at once on old events; the non-blocking
  // descriptor ends the loop when nothing is left.
  while (read(fd_, events, sizeof events) > 0) {
  }
  return true;
}

bool waitForFile(const std::filesystem::path& folder, const std::string& name,
                 std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Made before the first size check, so a file written between the check and the wait still wakes
  // it.
  const FolderWatch watch({folder});
  std::error_code error;
  // A missing file sets error and counts as not there yet, like an empty one.
  while (std::filesystem::file_size(folder / name, error) == 0 || error) {
    if (!watch.wait(deadline)) return false;
  }
  return true;
}

}  // namespace korvane::testing
