// Replacing a file without ever destroying it: symbolic links followed to the real file, a hidden
// temporary file of an unpredictable name beside it, every write, the sync and the close checked,
// then one rename over the real file.
#include "disk/atomic_writer.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "disk/disk.h"

namespace korvane {
namespace {

// As many links in a row as the system itself follows before it gives up with ELOOP.
constexpr int kLinkHops = 40;

// The kernel's rule for links in shared folders (fs.protected_symlinks): in a sticky folder that
// everyone may write, a link is followed only when it belongs to the user or to the folder's
// owner, so another user cannot plant one that makes a save overwrite the user's own files.
int mayFollow(const std::string& link, const struct stat& linkStatus) {
  struct stat folder;
  if (::stat(splitPath(link).directory.c_str(), &folder) != 0) return errno;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  if (shared && linkStatus.st_uid != ::geteuid() && linkStatus.st_uid != folder.st_uid)
    return EACCES;
  return 0;
}

// The path of the file that path's last symbolic links lead to, which may not exist yet (a
// dangling link); the folders on the way stay as they are written. 0 or errno.
int followLinks(const std::string& path, std::string& real) {
  real = path;
  for (int hop = 0; hop <= kLinkHops; ++hop) {
    struct stat status;
    if (::lstat(real.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(status.st_mode)) return 0;
    if (const int refused = mayFollow(real, status)) return refused;
    char text[PATH_MAX];
    const ssize_t length = ::readlink(real.c_str(), text, sizeof text);
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) == sizeof text) return ENAMETOOLONG;
    const std::string next(text, static_cast<std::size_t>(length));
    real = next.front() == '/' ? next : joinPath(splitPath(real).directory, next);
  }
  return ELOOP;
}

// A name nobody can guess: another user of a shared folder cannot plant entries that block it.
std::string randomName() {
  constexpr char kDigits[] = "0123456789abcdef";
  unsigned char bytes[8];
  if (::getentropy(bytes, sizeof bytes) != 0) return {};
  std::string name = ".korvane-";
  for (const unsigned char byte : bytes) {
    name += kDigits[byte >> 4];
    name += kDigits[byte & 15];
  }
  return name + ".tmp";
}

// Creates a new hidden file in directory with mode (before the umask); 0 or errno. A name that is
// taken is only bad luck: another is drawn, as often as mkstemp would.
int createTemporary(const std::string& directory, mode_t mode, std::string& path,
                    FileDescriptor& file) {
  for (long attempt = 0; attempt < TMP_MAX; ++attempt) {
    const std::string name = randomName();
    if (name.empty()) return errno;
    path = joinPath(directory, name);
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (file.fd >= 0) return 0;
    if (errno != EEXIST && errno != EINTR) break;
  }
  const int error = errno;
  path.clear();
  return error;
}

}  // namespace

AtomicWriter::~AtomicWriter() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

int AtomicWriter::open(const std::string& target, OtherTargets others) {
  struct stat status;
  const bool exists = ::stat(target.c_str(), &status) == 0;
  if (!exists && errno != ENOENT) return errno;
  if (exists && S_ISDIR(status.st_mode)) return EISDIR;
  if (exists && !S_ISREG(status.st_mode))
    return others == OtherTargets::writeInto ? openDevice(target) : EACCES;
  if (const int error = followLinks(target, target_)) return error;
  mode_t mode = 0666;  // a new file: what the umask leaves of read and write for all
  if (exists) {
    // A file the user may not write is refused: the rename could replace a read-only file,
    // which its owner meant to keep.
    if (::access(target_.c_str(), W_OK) != 0) return errno;
    mode = status.st_mode & 07777;
  }
  const int error = createTemporary(splitPath(target_).directory, mode, temporary_, file_);
  // A writable file in a folder the user may not write: what is left is to empty it and write.
  if (error == EACCES && exists) return openInPlace();
  if (error != 0) return error;
  // The umask applied at the creation; the replaced file's permissions are kept exactly.
  if (exists && ::fchmod(file_.fd, mode) != 0) return errno;
  return 0;
}

int AtomicWriter::openInPlace() {
  file_.fd = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (file_.fd < 0) return errno;
  way_ = Way::inPlace;
  return 0;
}

int AtomicWriter::openDevice(const std::string& target) {
  file_.fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (file_.fd < 0) return errno;
  way_ = Way::device;
  return 0;
}

int AtomicWriter::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(file_.fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (count == 0) return ENOSPC;  // stored nothing and named no error: no room left
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return 0;
}

int AtomicWriter::commit() {
  // A file system may take every write into its cache and find out only now that it has no room.
  // A pipe or terminal has nothing to sync.
  if (way_ != Way::device && ::fsync(file_.fd) != 0) return errno;
  if (::close(std::exchange(file_.fd, -1)) != 0) return errno;
  if (way_ != Way::replace) return 0;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return errno;
  temporary_.clear();
  // The new name made durable where the system allows; the file is in place either way, and a
  // crash now leaves the old content or the new one, never a cut file.
  FileDescriptor directory;
  directory.fd = ::open(splitPath(target_).directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory.fd >= 0) ::fsync(directory.fd);
  return 0;
}

}  // namespace korvane
