// The questions the design dialogues share.
#include "design/prompts.h"

#include "dialog/dialog.h"

namespace korvane {

// Asks the driver and box volume questions, storing answers straight into the shared design state.
// The defaults must be copied before askDriver runs, since it overwrites the fields they come
// from. The volume question offers no default.
void copyDriverToDefaults(DesignState& state) {
  state.defaultName = state.driverName;
  state.defaultQts = state.qts;
  state.defaultVas = state.vas;
  state.defaultFs = state.fs;
}

void askDriver(Console& con, DesignState& state, std::string_view vasMask) {
  con.writeText("ENTER DRIVER NAME (DEFAULT IS ");
  con.writeText(state.driverName);
  writeLine(con, ")");
  state.driverName = con.readText("");
  if (state.driverName.empty()) state.driverName = state.defaultName;
  askNonZero(con, "ENTER Q SUB TS (DEFAULT IS #.####)", state.defaultQts, state.qts);
  askNonZero(con, vasMask, state.defaultVas, state.vas);
  askNonZero(con, "ENTER FREE AIR RESONANCE (DEFAULT IS ##.## HERTZ)", state.defaultFs, state.fs);
}

void askNewVolume(Console& con, DesignState& state) {
  do {
    // Stored before it is tested, so a refused 0 or -2 stays in boxVolume until the next answer
    // replaces it.
    state.boxVolume = con.readNumber("ENTER THE NEW ENCLOSURE VOLUME IN CUBIC FEET");
  } while (state.boxVolume <= 0);
}

}  // namespace korvane
