// The driver-file listing: cells four to a row, then the free bytes of the current file system.
#include "driver/driver_listing.h"

#include <string_view>
#include <vector>

#include "numtext/number_text.h"

namespace korvane {
namespace {

constexpr std::string_view kExtension = ".DRI";
constexpr std::size_t kNameWidth = 8;
constexpr int kLastCellStart = 63;  // from this column on, the next cell goes to a new row

}  // namespace

std::string listingCell(const std::string& name, bool isDirectory) {
  const std::size_t stem = name.size() - kExtension.size();
  std::string cell = name.substr(0, stem);
  if (cell.size() > kNameWidth) cell = cell.substr(0, kNameWidth - 1) + "~";
  cell.resize(kNameWidth, ' ');
  cell += name.substr(stem);
  cell += isDirectory ? "<DIR> " : "      ";
  return cell;
}

std::size_t listDriverFiles(Console& con, Disk& disk) {
  con.endLine();
  const std::vector<DirectoryEntry> entries = disk.listMatching(kExtension);
  if (entries.empty()) return 0;
  for (const DirectoryEntry& entry : entries) {
    if (con.cursorColumn() >= kLastCellStart) con.endLine();
    con.writeUnfitted(listingCell(entry.name, entry.isDirectory));
  }
  con.endLine();
  con.writeUnfitted(formatPlain(static_cast<double>(disk.freeBytes())) + "Bytes free");
  con.endLine();
  return entries.size();
}

}  // namespace korvane
