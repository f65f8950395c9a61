// Following a path name by name through open folders, with the shared-folder rule for every
// symbolic link on the way.
#include "disk/resolved_path.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <utility>

namespace korvane {
namespace {

// As many links as the system itself follows in one path before it gives up with ELOOP.
constexpr int kLinkHops = 40;

// The names of path, put in front of the names still to follow. Empty names and "." are left
// out, but a path that ends in "/" keeps a last "." so that it must end at a folder.
void pushNames(const std::string& path, std::deque<std::string>& names) {
  std::deque<std::string> own;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string name = path.substr(start, slash - start);
    if (!name.empty() && name != ".") own.push_back(name);
    start = slash + 1;
  }
  if (path.back() == '/' || path == "." || path.ends_with("/.")) own.push_back(".");
  names.insert(names.begin(), own.begin(), own.end());
}

int openAt(int folder, const char* name, int flags, FileDescriptor& opened) {
  int fd;
  do {
    fd = ::openat(folder, name, flags | O_PATH | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  opened.reset(fd);
  return 0;
}

// The kernel's rule for links in shared folders: in a sticky folder that everyone may write, a
// link is followed only when it belongs to the user or to the folder's owner, so another user
// cannot plant one that makes a save overwrite the user's own files.
int mayFollow(int folder, const struct stat& link) {
  struct stat status;
  if (::fstat(folder, &status) != 0) return errno;
  const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
  if (shared && link.st_uid != ::geteuid() && link.st_uid != status.st_uid) return EACCES;
  return 0;
}

int readLink(int link, std::string& text) {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlinkat(link, "", buffer, sizeof buffer);
  if (length < 0) return errno;
  if (length == 0) return ENOENT;
  if (static_cast<std::size_t>(length) == sizeof buffer) return ENAMETOOLONG;
  text.assign(buffer, static_cast<std::size_t>(length));
  return 0;
}

}  // namespace

int resolvePath(const std::string& path, ResolvedPath& resolved) {
  if (path.empty()) return ENOENT;
  std::deque<std::string> names;
  pushNames(path, names);
  if (const int error =
          openAt(AT_FDCWD, path.front() == '/' ? "/" : ".", O_DIRECTORY, resolved.folder)) {
    return error;
  }
  int hops = 0;
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    const bool last = names.empty();
    if (name == "." || (name == ".." && last)) return EISDIR;  // only ever the last name
    FileDescriptor entry;
    if (const int error = openAt(resolved.folder.fd, name.c_str(), O_NOFOLLOW, entry)) {
      if (error != ENOENT || !last) return error;
      resolved.name = name;  // a new file
      return 0;
    }
    struct stat status;
    if (::fstat(entry.fd, &status) != 0) return errno;
    if (S_ISLNK(status.st_mode)) {
      if (++hops > kLinkHops) return ELOOP;
      if (const int refused = mayFollow(resolved.folder.fd, status)) return refused;
      struct stat led;
      if (last && ::fstatat(resolved.folder.fd, name.c_str(), &led, 0) == 0 &&
          !S_ISREG(led.st_mode) && !S_ISDIR(led.st_mode)) {
        // A device or pipe, perhaps through a link of the system's own that names no real path
        // (/dev/stdout): it is opened through this link, and never replaced.
        resolved.name = name;
        resolved.exists = true;
        resolved.status = led;
        return 0;
      }
      std::string text;
      if (const int error = readLink(entry.fd, text)) return error;
      if (text.front() == '/') {
        if (const int error = openAt(AT_FDCWD, "/", O_DIRECTORY, resolved.folder)) return error;
      }
      pushNames(text, names);
      continue;
    }
    if (last) {
      resolved.name = name;
      resolved.exists = true;
      resolved.status = status;
      return 0;
    }
    if (!S_ISDIR(status.st_mode)) return ENOTDIR;
    resolved.folder.reset(entry.release());  // ".." too: the real parent of the real folder
  }
  return EISDIR;  // not reached: every path, and every link's text, ends in a name or "."
}

}  // namespace korvane
