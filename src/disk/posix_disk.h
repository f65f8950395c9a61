// The disk over POSIX: open for reading, atomic replace, directory listing and free space, and
// PosixDisk, which gives them to the driver files in the current folder. Every failure of the
// operating system is raised as the program's Failure code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/atomic_writer.h"
#include "disk/disk.h"
#include "disk/file_descriptor.h"

namespace korvane {

// The failure code for an errno value of a file operation: 76 for a path that does not resolve,
// 75 for a refused access, 70 read-only, 61 no space, 71 no device, 72 an I/O fault, else 57.
// Pure; never throws.
std::int16_t failureCodeFor(int error);

// A path cut at its last "/": the directory ("." when there is none, "/" for the root) and the
// name after it. Pure.
struct PathParts {
  std::string directory;
  std::string name;
};
PathParts splitPath(const std::string& path);
// name inside directory, the inverse of splitPath ("." gives name alone). Pure.
std::string joinPath(const std::string& directory, const std::string& name);

// A regular file open for reading, closed by the destructor on every way out.
class ReadFile : public FileReader {
 public:
  // Opens path; when it is missing, the one entry of its directory that matches its name
  // ignoring case is opened instead. Throws 53 when there is none (or several), 76 when the
  // directory is missing, 75 for a directory or any other entry that is not a regular file.
  explicit ReadFile(const std::string& path);

  // The next byte (0..255), or -1 at the end of the file. Throws the mapped code on a read fault.
  int readByte() override;

 private:
  FileDescriptor file_;
  unsigned char buffer_[4096];
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
};

// The new content of a file, written by the atomic writer (disk/atomic_writer.h) and put in the
// target's place only by commit(). Until then the target is untouched (unless it can only be
// written in place: a folder that refuses the temporary file, or another user's file in a sticky
// folder); a replacement that is never committed removes its temporary file.
class ReplacementFile : public FileReplacement {
 public:
  // Checks that target may be replaced (75 for a directory, a pipe or device, a file that is not
  // writable, or a link another user planted in a shared folder) and creates the temporary file
  // with the target's owner and permissions (disk/atomic_writer.h). Throws the mapped code.
  explicit ReplacementFile(const std::string& target);

  // Writes every byte of bytes, going on after short writes; throws the mapped code (61 full).
  void write(std::string_view bytes) override;
  // Syncs and closes the temporary file, checking both, then renames it over the target.
  void commit() override;

 private:
  AtomicWriter writer_;
};

// The regular files and directories of directory whose names end in suffix, compared ignoring
// case, in the order the directory yields them; hidden names (a leading point) are skipped.
// Throws the mapped code when the directory cannot be read.
std::vector<DirectoryEntry> listMatching(const std::string& directory, std::string_view suffix);

// The name of the one entry of directory that equals name ignoring case; none when there is no
// such entry or more than one. Throws the mapped code when the directory cannot be read.
std::optional<std::string> findIgnoringCase(const std::string& directory, std::string_view name);

// The bytes an ordinary user may still write on the file system that holds directory.
// Throws the mapped code.
std::uint64_t freeBytes(const std::string& directory);

// The disk of the program's own machine: the driver files in the current folder, read with
// ReadFile and saved with ReplacementFile.
class PosixDisk : public Disk {
 public:
  std::unique_ptr<FileReader> openForReading(const std::string& path) override;
  std::unique_ptr<FileReplacement> replace(const std::string& path) override;
  std::vector<DirectoryEntry> listMatching(std::string_view suffix) override;
  std::uint64_t freeBytes() override;
};

}  // namespace korvane
