// The questions the design dialogues share: the current driver asked again with its values as
// defaults, and the new-volume question.
#pragma once

#include <string_view>

#include "console/console.h"
#include "state/design_state.h"

namespace korvane {

// Copies driverName, qts, vas and fs into defaultName, defaultQts, defaultVas and defaultFs.
void copyDriverToDefaults(DesignState& state);
// The name question and the Q SUB TS, V SUB AS (through vasMask) and resonance questions, each
// with its default field and stored in the driver fields the moment it is typed. Blocks for keys.
void askDriver(Console& con, DesignState& state, std::string_view vasMask);

// Reads boxVolume after "ENTER THE NEW ENCLOSURE VOLUME IN CUBIC FEET" until it is above zero,
// asking again on the next row without a message. Blocks for keys.
void askNewVolume(Console& con, DesignState& state);

}  // namespace korvane
