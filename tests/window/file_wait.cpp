// Waiting for a file in inotify.
#include "file_wait.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::testing {

// Checks the file before each sleep and treats inotify events only as a cue to check again. The
// watch is added before the first check, so a rename landing between check and poll still leaves
// an event waiting.
bool waitForFile(const std::filesystem::path& folder, const std::string& name, int seconds) {
  const int watch = ::inotify_init1(IN_CLOEXEC);
  if (watch < 0) return false;
  ::inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
  const std::string path = (folder / name).string();
  struct stat info;
  bool found = true;
  while (::stat(path.c_str(), &info) != 0 || info.st_size == 0) {
    pollfd ready{watch, POLLIN, 0};
    char events[4096];
    if (::poll(&ready, 1, seconds * 1000) != 1 || ::read(watch, events, sizeof events) <= 0) {
      found = false;
      break;
    }
  }
  ::close(watch);
  return found;
}

}  // namespace korvane::testing
