// The one file writer of the program: the new content of a file goes to a hidden temporary file
// beside it and takes the file's place in one rename, so the file holds its old content or the
// new, never a part. Failures are errno values; ReplacementFile raises the program's codes on top
// and the picture writer hands errno on.
#pragma once

#include <sys/stat.h>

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
  // Symbolic links anywhere on the path are followed (the last one's file is created when
  // missing), so a link keeps pointing at the new content; in a sticky folder that everyone may
  // write, a link of another user than the saver or the folder's owner is refused (EACCES). An
  // existing file must be writable (EACCES), a directory is EISDIR. The temporary file gets an
  // unpredictable name, the owner and group of the file it replaces where the saver may give
  // them (root), and its permissions; a file that changes owner loses its set-user-id,
  // set-group-id and sticky bits. Only where the rename could not replace the file (the folder
  // refuses the temporary file, or another user's file in a sticky folder) and the file itself
  // may be written is the file emptied and written in place instead, which is not atomic.
  int open(const std::string& target, OtherTargets others);

  // Writes every byte of bytes, going on after short writes; 0 or errno (ENOSPC for a write that
  // stores nothing and names no error).
  int write(std::string_view bytes);

  // Syncs and closes the file, checking both, then renames the temporary file over the target;
  // 0 or errno. A device or pipe is closed only.
  int commit();

 private:
  enum class Way { replace, inPlace, device };
  int openReplacement(const struct stat& existing);
  int openInPlace(const struct stat& checked);
  int openDevice();

  Way way_ = Way::replace;
  FileDescriptor folder_;  // the real folder of the target, every link on the way resolved
  std::string name_;       // the target's name in it
  std::string temporary_;  // the hidden file's name in it until renamed; empty when there is none
  FileDescriptor file_;
};

}  // namespace korvane
