// The driver dialogues: measuring a driver (menu 1) and keeping it in .DRI files (menus 7, 8).
#pragma once

#include "console/console.h"
#include "disk/disk.h"
#include "state/design_state.h"

namespace korvane {

// Menu item 1. Blocks for keys; throws Failure (arithmetic, printer) to the error trap.
void driverCalculator(Console& con, DesignState& state);
// Menu item 7, on the disk's current folder. Throws Failure 53 when no driver file is listed,
// and the disk's codes.
void loadDriverFile(Console& con, Disk& disk, DesignState& state);
// Menu item 8. Throws the disk's codes; a failed save leaves any old file untouched.
void saveDriverFile(Console& con, Disk& disk, DesignState& state);

}  // namespace korvane
