// Opening a driver file for reading (with the case-insensitive fallback) and reading its bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "disk/posix_disk.h"
#include "state/failure.h"

namespace korvane {
namespace {

// Non-blocking, so that a FIFO of a driver file's name cannot hang the open; a regular file reads
// the same either way.
int openForReading(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool isDirectory(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

ReadFile::ReadFile(const std::string& path) {
  file_.fd = openForReading(path);
  if (file_.fd < 0 && errno == ENOENT) {
    const PathParts parts = splitPath(path);
    if (!isDirectory(parts.directory)) throwFailure(kPathNotFound);
    const auto match = findIgnoringCase(parts.directory, parts.name);
    if (!match) throwFailure(kFileNotFound);
    file_.fd = openForReading(joinPath(parts.directory, *match));
  }
  if (file_.fd < 0) throwFailure(failureCodeFor(errno));
  struct stat status;
  if (::fstat(file_.fd, &status) != 0) throwFailure(failureCodeFor(errno));
  if (!S_ISREG(status.st_mode)) throwFailure(kAccessDenied);
}

int ReadFile::readByte() {
  if (next_ < end_) return buffer_[next_++];
  if (atEnd_) return -1;
  ssize_t count;
  do {
    count = ::read(file_.fd, buffer_, sizeof buffer_);
  } while (count < 0 && errno == EINTR);
  if (count < 0) throwFailure(failureCodeFor(errno));
  if (count == 0) {
    atEnd_ = true;
    return -1;
  }
  end_ = static_cast<std::size_t>(count);
  next_ = 0;
  return buffer_[next_++];
}

}  // namespace korvane
