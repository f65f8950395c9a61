// The program's own screens around the dialogues: the title, the main menu with its error trap,
// and the exit. runProgram (shell/run_program.h) puts them in order.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "disk/disk.h"
#include "state/design_state.h"

namespace korvane {

// Draws the title picture and waits for a key. Cannot fail; the keys may run out (ScriptEnded)
// or the user end the program (ProgramEnded) while it waits.
void titleScreen(Console& con, DesignState& state);
// Menu passes until item 9 is chosen, then returns; the driver files are kept on disk. A Failure
// of a dialogue goes to errorTrap and the menu is drawn anew; ProgramEnded and ScriptEnded pass
// through.
void mainMenu(Console& con, Disk& disk, DesignState& state);
// Item 9: the blank text screen with the key legend, then Console::endProgram; always throws
// ProgramEnded.
[[noreturn]] void exitProgram(Console& con);
// Writes the message for errorCode at the cursor and waits four seconds.
void errorTrap(Console& con, std::int16_t errorCode);

}  // namespace korvane
