// The errno mapping and the path cutting shared by the disk operations.
#include <cerrno>

#include "disk/posix_disk.h"
#include "state/failure.h"

namespace korvane {

std::int16_t failureCodeFor(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EACCES:
    case EPERM:  // also an immutable file or directory, even for root
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case EMLINK:  // a directory that can take no more entries
      return kAccessDenied;
    case EROFS:
      return kWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ENOTCONN:
    case ESTALE:
      return kDriveNotReady;
    case EIO:
    case EBADMSG:
    case EUCLEAN:
      return kDiskMediaError;
    default:
      return kDeviceIoError;
  }
}

PathParts splitPath(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace korvane
