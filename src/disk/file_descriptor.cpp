// The descriptor owner's closing and hand-over.
#include "disk/file_descriptor.h"

#include <unistd.h>

namespace korvane {

FileDescriptor::~FileDescriptor() {
  if (fd >= 0) ::close(fd);
}

void FileDescriptor::reset(int other) {
  if (fd >= 0) ::close(fd);
  fd = other;
}

int FileDescriptor::release() {
  const int held = fd;
  fd = -1;
  return held;
}

}  // namespace korvane
