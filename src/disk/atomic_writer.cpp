// Replacing a file without ever destroying it: every symbolic link on the way followed to the
// real file, a hidden temporary file of an unpredictable name beside it with the owner and mode
// of the file it replaces, every write, the sync and the close checked, then one rename.
#include "disk/atomic_writer.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "disk/resolved_path.h"

namespace korvane {
namespace {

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

// Creates a new hidden file in folder with mode (before the umask); 0 or errno. A name that is
// taken is only bad luck: another is drawn, as often as mkstemp would.
int createTemporary(int folder, mode_t mode, std::string& name, FileDescriptor& file) {
  for (long attempt = 0; attempt < TMP_MAX; ++attempt) {
    name = randomName();
    if (name.empty()) return errno;
    file.reset(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (file.fd >= 0) return 0;
    if (errno != EEXIST && errno != EINTR) break;
  }
  const int error = errno;
  name.clear();
  return error;
}

// In a sticky folder only the file's owner, the folder's owner and root may rename over a file,
// though others may be allowed to write it.
bool renameRefused(int folder, const struct stat& file) {
  struct stat status;
  if (::fstat(folder, &status) != 0 || (status.st_mode & S_ISVTX) == 0) return false;
  const uid_t user = ::geteuid();
  return user != 0 && user != file.st_uid && user != status.st_uid;
}

}  // namespace

AtomicWriter::~AtomicWriter() {
  if (!temporary_.empty()) ::unlinkat(folder_.fd, temporary_.c_str(), 0);
}

int AtomicWriter::open(const std::string& target, OtherTargets others) {
  ResolvedPath resolved;
  if (const int error = resolvePath(target, resolved)) return error;
  folder_.reset(resolved.folder.release());
  name_ = resolved.name;
  const struct stat& status = resolved.status;
  if (!resolved.exists) {
    // A new file: what the umask leaves of read and write for all.
    return createTemporary(folder_.fd, 0666, temporary_, file_);
  }
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (!S_ISREG(status.st_mode)) return others == OtherTargets::writeInto ? openDevice() : EACCES;
  // A file the user may not write is refused: the rename could replace a read-only file, which
  // its owner meant to keep.
  if (::faccessat(folder_.fd, name_.c_str(), W_OK, 0) != 0) return errno;
  if (renameRefused(folder_.fd, status)) return openInPlace(status);
  const int error = openReplacement(status);
  // A writable file in a folder the user may not write: what is left is to empty it and write.
  if (error == EACCES) return openInPlace(status);
  return error;
}

int AtomicWriter::openReplacement(const struct stat& existing) {
  // Private until it has the owner and the permissions of the file it replaces.
  if (const int error = createTemporary(folder_.fd, 0600, temporary_, file_)) return error;
  mode_t mode = existing.st_mode & 07777;
  struct stat made;
  if (::fstat(file_.fd, &made) != 0) return errno;
  if (made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) {
    // Where the saver may (root), the file stays its owner's. Elsewhere it becomes the saver's,
    // and set-id bits meant for another owner must not be handed to this one.
    if (::fchown(file_.fd, existing.st_uid, existing.st_gid) != 0) mode &= 0777;
  }
  // After the change of owner, which clears the set-id bits; and past the umask.
  if (::fchmod(file_.fd, mode) != 0) return errno;
  return 0;
}

int AtomicWriter::openInPlace(const struct stat& checked) {
  // Another user who may write the folder can swap a pipe or another file in after the check:
  // the open must not wait for a pipe's reader, and nothing is emptied before the open file is
  // known to be the one checked.
  int fd;
  do {
    fd = ::openat(folder_.fd, name_.c_str(),
                  O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ENXIO || errno == ELOOP ? EACCES : errno;
  file_.reset(fd);
  struct stat opened;
  if (::fstat(fd, &opened) != 0) return errno;
  if (!S_ISREG(opened.st_mode) || opened.st_dev != checked.st_dev ||
      opened.st_ino != checked.st_ino) {
    return EACCES;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  if (::ftruncate(fd, 0) != 0) return errno;
  way_ = Way::inPlace;
  return 0;
}

int AtomicWriter::openDevice() {
  // Through the link that was checked, if it is one: it may name no real path (/dev/stdout).
  file_.reset(::openat(folder_.fd, name_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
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
  if (::close(file_.release()) != 0) return errno;
  if (way_ != Way::replace) return 0;
  if (::renameat(folder_.fd, temporary_.c_str(), folder_.fd, name_.c_str()) != 0) return errno;
  temporary_.clear();
  // The new name made durable where the system allows; the file is in place either way, and a
  // crash now leaves the old content or the new one, never a cut file.
  FileDescriptor folder;
  folder.reset(::openat(folder_.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.fd >= 0) ::fsync(folder.fd);
  return 0;
}

}  // namespace korvane
