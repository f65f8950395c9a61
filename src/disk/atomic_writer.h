// The one file writer of the program: the new content of a file goes to a hidden temporary file
// beside it and takes the file's place in one rename, so the file holds its old content or the
// new, never a part. Failures are errno values; ReplacementFile raises the program's codes on top
// and the picture writer hands errno on.
#pragma once

#include <string>
#include <string_view>

#include "disk/file_descriptor.h"

namespace korvane {

// What the writer does with a target that exists and is neither a regular file nor a directory.
enum class OtherTargets {
  refuse,     // EACCES: a driver file is never a pipe or a device
  writeInto,  // a device or pipe named as the target (/dev/stdout) gets the bytes as they come
};

class AtomicWriter {
 public:
  AtomicWriter() = default;
  // A writer never committed (any failure) removes its temporary file.
  ~AtomicWriter();
  AtomicWriter(const AtomicWriter&) = delete;
  AtomicWriter& operator=(const AtomicWriter&) = delete;

  // Makes ready to replace target; 0, or the errno value of the failure, the target untouched.
  // A symbolic link is followed to the file it names (created when missing), so the link keeps
  // pointing at the new content. An existing file must be writable (EACCES), a directory is
  // EISDIR. The temporary file gets an unpredictable name and the permissions of the file it
  // replaces. Only when the folder refuses the temporary file (EACCES) and the file itself may be
  // written is the file emptied and written in place instead, which is not atomic.
  int open(const std::string& target, OtherTargets others);

  // Writes every byte of bytes, going on after short writes; 0 or errno (ENOSPC for a write that
  // stores nothing and names no error).
  int write(std::string_view bytes);

  // Syncs and closes the file, checking both, then renames the temporary file over the target;
  // 0 or errno. A device or pipe is closed only.
  int commit();

 private:
  enum class Way { replace, inPlace, device };
  int openInPlace();
  int openDevice(const std::string& target);

  Way way_ = Way::replace;
  std::string target_;     // the real file: symbolic links resolved
  std::string temporary_;  // the hidden file until it is renamed; empty when there is none
  FileDescriptor file_;
};

}  // namespace korvane
