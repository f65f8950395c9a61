// An open file descriptor owned by one object, closed when dropped.
#pragma once

namespace korvane {

// Closed when dropped: on every way out of its owner, a failure included. Only descriptors with
// nothing left to lose are closed here; a written file's close is checked where it is written.
struct FileDescriptor {
  int fd = -1;
  FileDescriptor() = default;
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  // Closes the descriptor held, if any, and holds other (which may be -1) instead.
  void reset(int other);
  // Gives up the descriptor held without closing it; -1 when none was.
  int release();
};

}  // namespace korvane
