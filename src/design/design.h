// The five design dialogues of menu items 2 to 6.
#pragma once

#include "console/console.h"
#include "state/design_state.h"

namespace korvane {

// Each blocks for keys and throws Failure (arithmetic, printer) to the error trap.
void optimumVentedDesign(Console& con, DesignState& state);   // menu 2
void modifiedVentedDesign(Console& con, DesignState& state);  // menu 3
void sealedDesign(Console& con, DesignState& state);          // menu 4
void enclosureDimensions(Console& con, DesignState& state);   // menu 5
void ventLengthCalculator(Console& con, DesignState& state);  // menu 6

}  // namespace korvane
