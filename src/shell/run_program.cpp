// The whole program from its title to its end, and what is done at every end.
#include "shell/run_program.h"

#include "shell/screens.h"

namespace korvane {
namespace {

RunEnd playProgram(Console& con, Disk& disk, DesignState& state) {
  try {
    titleScreen(con, state);
    mainMenu(con, disk, state);
  } catch (const ProgramEnded&) {
    return RunEnd::kUserEnded;
  } catch (const ScriptEnded&) {
    return RunEnd::kKeysUsedUp;
  }
  try {
    exitProgram(con);
  } catch (const ProgramEnded&) {
    // Item 9 ends the program as a closed window does. The user ending it meanwhile (a slow
    // spooler taking the last job) still ends it by item 9.
  }
  return RunEnd::kExitChosen;
}

}  // namespace

RunEnd runProgram(Console& con, Disk& disk, DesignState& state) {
  const RunEnd end = playProgram(con, disk, state);
  try {
    con.finishRun();
  } catch (const ProgramEnded&) {
    // Ended again while a slow spooler took the last job: it is cancelled.
  }
  return end;
}

}  // namespace korvane
