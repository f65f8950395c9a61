// Menu item 3: a vented box of any volume and tuning, its response curve on every pass, then
// repeat, print or back to the menu.
#include "design/design.h"
#include "design/prompts.h"
#include "dialog/dialog.h"
#include "response/response.h"

namespace korvane {
namespace {

void askDesign(Console& con, DesignState& state) {
  writeHeading(con, "MODIFIED PORTED ENCLOSURE SYSTEM");
  state.designKind = "PORTED";
  skipLines(con, 3);
  copyDriverToDefaults(state);
  state.defaultVolume = state.boxVolume;
  state.defaultTuning = state.boxTuning;
  askDriver(con, state, "ENTER V SUB AS (DEFAULT IS ##.##)");
  askNonZero(con, "ENTER ENCLOSURE VOLUME IN CUBIC FEET (DEFAULT IS ##.#### CUBIC FEET)",
             state.defaultVolume, state.boxVolume);
  askNonZero(con, "ENTER ENCLOSURE TUNING (DEFAULT IS ##.## HERTZ)", state.defaultTuning,
             state.boxTuning);
}

// Clears the screen, shows the three choices and returns the key, kept in keyPress.
std::string takeClosingChoice(Console& con, DesignState& state) {
  con.clearScreen();
  skipLines(con, 2);
  writeLine(con, "IF THE GRAPH OF THE RESPONSE PROVED SATISFACTORY. . .");
  writeLine(con, "YOU MAY PRESS 'P' TO SEND THE DESIGN DATA TO THE PRINTER, OR");
  writeLine(con, "YOU MAY PRESS 'R' TO REPEAT THIS ROUTINE-");
  writeLine(con, "ANY OTHER KEY WILL RETURN YOU TO THE MAIN MENU.");
  state.keyPress = con.waitAnyKey();
  return state.keyPress;
}

void printDesign(Console& con, const DesignState& state) {
  printReport(con, "MODIFIED VENTED ENCLOSURE DESIGN FOR ", state.driverName,
              {{"Q SUB TS= #.####", state.qts},
               {"V SUB AS= #.####", state.vas},
               {"FREE AIR RESONANCE= ##.## HERTZ", state.fs},
               {"ENCLOSURE VOLUME= ##.#### CUBIC FEET", state.boxVolume},
               {"TUNE ENCLOSURE FOR RESONANCE AT ##.## HERTZ", state.boxTuning}},
              0);
}

}  // namespace

void modifiedVentedDesign(Console& con, DesignState& state) {
  for (;;) {
    askDesign(con, state);
    ventedResponse(con, state);
    responseGraph(con, state);
    const std::string key = takeClosingChoice(con, state);
    if (key == "R" || key == "r") continue;
    if (key == "P" || key == "p") printDesign(con, state);
    return;
  }
}

}  // namespace korvane
