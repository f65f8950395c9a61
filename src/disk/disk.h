// The disk as the driver files see it: open a file to read, replace a file, list the current
// folder, its free bytes. One interface, two implementations, as the front ends are: PosixDisk
// (disk/posix_disk.h) over the operating system's files, and the page's over the browser's
// storage (platform/web). Every failure is raised as the program's Failure code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// A file open for reading, closed when destroyed.
class FileReader {
 public:
  virtual ~FileReader() = default;
  // The next byte (0..255), or -1 at the end of the file. Throws the code of a read fault.
  virtual int readByte() = 0;
};

// The new content of a file, put in the file's place only by commit(). A replacement destroyed
// uncommitted (any failure on the way) leaves the file as it was.
class FileReplacement {
 public:
  virtual ~FileReplacement() = default;
  // Adds bytes to the new content; throws the code of a write fault (61 for a full disk).
  virtual void write(std::string_view bytes) = 0;
  // Makes the new content the file's, durably, before it returns; throws the code of a fault,
  // the file then as it was.
  virtual void commit() = 0;
};

// An entry of a folder listing.
struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;
};

class Disk {
 public:
  virtual ~Disk() = default;
  // Opens path, relative to the current folder, for reading; when it is missing, the one entry
  // of its folder whose name equals it ignoring case. Throws 53 when there is none (or several),
  // 76 when the folder is missing, 75 for something that is not a regular file. Blocks until
  // the file is open.
  virtual std::unique_ptr<FileReader> openForReading(const std::string& path) = 0;
  // Makes ready to replace (or create) the file at path; throws 76 for a missing folder, 75 for
  // a name that may not be written, 70 for a write-protected disk. Nothing changes on the disk
  // until commit().
  virtual std::unique_ptr<FileReplacement> replace(const std::string& path) = 0;
  // The files and folders of the current folder whose names end in suffix, compared ignoring
  // case, in the order the folder yields them; hidden names (a leading point) are left out.
  // Throws the code of a fault.
  virtual std::vector<DirectoryEntry> listMatching(std::string_view suffix) = 0;
  // The bytes the user may still write there. Throws the code of a fault.
  virtual std::uint64_t freeBytes() = 0;
};

}  // namespace korvane
