// The page's disk: its driver-file folder is the page's storage (page/storage.js), one record a
// file, read and written through the page's interface as the program asks; nothing of it is kept
// in the program's memory. The folder holds files only: a path with a folder part names a folder
// that does not exist.
#pragma once

#include "disk/disk.h"

namespace korvane {

class WebDisk final : public Disk {
 public:
  // Reads the whole record, sleeping until storage answers (the page runs on meanwhile).
  std::unique_ptr<FileReader> openForReading(const std::string& path) override;
  // Gathers the new content in memory; commit() stores it as the record in one transaction and
  // returns once the browser has it on disk (61 when it has no room, 72 for any other refusal).
  std::unique_ptr<FileReplacement> replace(const std::string& path) override;
  // The names of the records (their contents are not read).
  std::vector<DirectoryEntry> listMatching(std::string_view suffix) override;
  // What the browser leaves to this page.
  std::uint64_t freeBytes() override;
};

}  // namespace korvane
