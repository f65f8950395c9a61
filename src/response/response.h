// The two response models that fill responseDb, and the graph that draws it.
#pragma once

#include "console/console.h"
#include "state/design_state.h"

namespace korvane {

// Called by the vented designs before the graph. Ends two lines and writes "CALCULATING . . . ."
// below the caller's text, then the 37 entries 20..200 Hz of responseDb from fs, qts, vas,
// boxVolume and boxTuning. Throws an arithmetic Failure; entries before it hold the new levels.
void ventedResponse(Console& con, DesignState& state);
// Called by the sealed design before the graph. The same for a second-order box of corner fc
// and quality qtc, with the progress line "CALCULATING . . .".
void sealedResponse(Console& con, DesignState& state, double fc, double qtc);
// Clears the screen, draws the table's curve with frame, grid and labels, the driver name and the
// box row, then blocks for one key (kept in keyPress). Never fails on a table the models filled.
void responseGraph(Console& con, DesignState& state);

}  // namespace korvane
