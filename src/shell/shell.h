// The program's spine: title, main menu with its error trap, exit.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "state/design_state.h"

namespace korvane {

// Runs the whole program: title, then menu passes until item 9. Returns only by exception:
// ProgramEnded (item 9, or the front end closing) or ScriptEnded (headless keys ran out).
[[noreturn]] void titleScreen(Console& con, DesignState& state);
[[noreturn]] void mainMenu(Console& con, DesignState& state);
[[noreturn]] void exitProgram(Console& con);
// Writes the message for errorCode at the cursor and waits four seconds.
void errorTrap(Console& con, std::int16_t errorCode);

}  // namespace korvane
