// The one protected call that runs the whole program, used by every executable, the tests and
// the fuzzers.
#pragma once

#include "console/console.h"
#include "disk/disk.h"
#include "state/design_state.h"

namespace korvane {

// How a run ended.
enum class RunEnd {
  kExitChosen,  // menu item 9
  kUserEnded,   // the user ended the program from outside: the window closed, Ctrl+C
  kKeysUsedUp,  // the headless key script had no key left when one was needed
};

// Runs the program from its title until one of the ends above, its driver files on disk, then
// puts the front end's display back and finishes the print job. Blocks for keys throughout.
// Anything else the front end or the printer throws (std::runtime_error when the window cannot
// wait, say) passes through, the display not restored.
RunEnd runProgram(Console& con, Disk& disk, DesignState& state);

}  // namespace korvane
