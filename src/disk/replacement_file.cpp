// Replacing a file without ever destroying it: a hidden temporary file in the same directory,
// every write, the sync and the close checked, then one rename over the target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "disk/disk.h"
#include "state/failure.h"

namespace korvane {
namespace {

constexpr int kCreateAttempts = 100;

// Creates a new hidden file in directory with mode (before the umask) and returns its path.
std::string createTemporary(const std::string& directory, mode_t mode, FileDescriptor& file) {
  static unsigned serial = 0;
  for (int attempt = 1;; ++attempt) {
    const std::string path = joinPath(directory, ".korvane-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(serial++) + ".tmp");
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (file.fd >= 0) return path;
    if (errno == EINTR || (errno == EEXIST && attempt < kCreateAttempts)) continue;
    throwFailure(failureCodeFor(errno));
  }
}

}  // namespace

ReplacementFile::Temporary::~Temporary() {
  if (!kept && !path.empty()) ::unlink(path.c_str());
}

ReplacementFile::ReplacementFile(const std::string& target) : target_(target) {
  mode_t mode = 0666;  // a new file: what the umask leaves of read and write for all
  bool replacing = false;
  struct stat status;
  if (::stat(target.c_str(), &status) == 0) {
    // A directory or device of that name is refused, and so is a file the user may not write:
    // the rename could replace a read-only file, which its owner meant to keep.
    if (!S_ISREG(status.st_mode)) throwFailure(kAccessDenied);
    if (::access(target.c_str(), W_OK) != 0) throwFailure(failureCodeFor(errno));
    mode = status.st_mode & 07777;
    replacing = true;
  } else if (errno != ENOENT) {
    throwFailure(failureCodeFor(errno));
  }
  temporary_.path = createTemporary(splitPath(target).directory, mode, temporary_.file);
  // The umask applied at the creation; the replaced file's permissions are kept exactly.
  if (replacing && ::fchmod(temporary_.file.fd, mode) != 0) throwFailure(failureCodeFor(errno));
}

void ReplacementFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(temporary_.file.fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      throwFailure(failureCodeFor(errno));
    }
    if (count == 0) throwFailure(kDiskFull);  // stored nothing and named no error: no room left
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

void ReplacementFile::commit() {
  // A file system may take every write into its cache and find out only now that it has no room.
  if (::fsync(temporary_.file.fd) != 0) throwFailure(failureCodeFor(errno));
  const int fd = std::exchange(temporary_.file.fd, -1);
  if (::close(fd) != 0) throwFailure(failureCodeFor(errno));
  if (::rename(temporary_.path.c_str(), target_.c_str()) != 0) throwFailure(failureCodeFor(errno));
  temporary_.kept = true;
  // The new name made durable where the system allows; the file is in place either way, and a
  // crash now leaves the old content or the new one, never a cut file.
  FileDescriptor directory;
  directory.fd = ::open(splitPath(target_).directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory.fd >= 0) ::fsync(directory.fd);
}

}  // namespace korvane
