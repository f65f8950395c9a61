// The two response models that fill responseDb, and the graph that draws it.
#pragma once

#include "console/console.h"
#include "state/design_state.h"

namespace korvane {

// Writes "CALCULATING . . . ." and the 37 entries 20..200 Hz of responseDb from fs, qts, vas,
// boxVolume and boxTuning. Throws an arithmetic Failure; entries before it hold the new levels.
void ventedResponse(Console& con, DesignState& state);
// Writes "CALCULATING . . ." and the 37 entries for a sealed box of corner fc and quality qtc.
void sealedResponse(Console& con, DesignState& state, double fc, double qtc);
// Draws the table with its frame, grid and labels and waits for one key (kept in keyPress).
void responseGraph(Console& con, DesignState& state);

}  // namespace korvane
