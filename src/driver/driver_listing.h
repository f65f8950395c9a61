// The listing of the driver files in the disk's current folder, shared by the load and the save.
#pragma once

#include <cstddef>
#include <string>

#include "console/console.h"
#include "disk/disk.h"

namespace korvane {

// The 18-character cell of one listed name: the part before ".DRI" in 8 characters (a longer one
// cut to 7 and marked with "~"), the extension in 4, then 6 blanks, or "<DIR> " for a directory.
// Pure.
std::string listingCell(const std::string& name, bool isDirectory);

// Ends the line, then writes the cells four to a row and the free-space line, without the fit
// rule. With no driver file it writes nothing more. Returns the number of cells. Throws the
// disk's codes.
std::size_t listDriverFiles(Console& con, Disk& disk);

}  // namespace korvane
