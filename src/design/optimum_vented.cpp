// Menu item 2: the optimum vented box for the current driver, any number of other volumes tried
// against it, the printed report and the response curve.
#include "design/alignment.h"
#include "design/design.h"
#include "design/prompts.h"
#include "dialog/dialog.h"
#include "response/response.h"

namespace korvane {
namespace {

// Rows 3 to 14 of the results screen; peakDb is worked out from the current volume just before
// its own row is written.
void showAlignment(Console& con, DesignState& state, VentedFigures& figures) {
  writeHeading(con, "OPTIMUM ALIGNMENT");
  skipLines(con, 2);
  writeMaskedLine(con, "Q SUB TS= #.####", state.qts);
  writeMaskedLine(con, "V SUB AS= ##.## CUBIC FEET", state.vas);
  writeMaskedLine(con, "FREE AIR RESONANCE= ##.## HERTZ", state.fs);
  con.endLine();
  writeMaskedLine(con, "VOLUME OF ENCLOSURE= ##.#### CUBIC FEET", state.boxVolume);
  writeMaskedLine(con, "TUNE ENCLOSURE RESONANCE TO ##.## HERTZ", state.boxTuning);
  writeMaskedLine(con, "SYSTEM CUTOFF (THREE dB DOWN)= ###.## HERTZ", figures.cutoffHz);
  con.endLine();
  // Depends on boxVolume, so it is worked out again on each showing and kept in figures for the
  // printed report. With vas equal to boxVolume and qts 0.4 it is 0 dB; doubling the volume lowers
  // it by about 1.81 dB.
  figures.peakDb = responsePeakDb(state);
  writeMaskedLine(con, "PEAK OR DIP IN THE RESPONSE= +##.## dB", figures.peakDb);
}

// Computes nothing itself: peakDb is what the last showAlignment left, so the screen must have
// been shown first.
void printAlignment(Console& con, const DesignState& state, const VentedFigures& figures) {
  printReport(con, "VENTED ENCLOSURE DESIGN FOR ", state.driverName,
              {{"Q SUB TS= #.####", state.qts},
               {"V SUB AS= ##.##", state.vas},
               {"FREE AIR RESONANCE= ##.## HERTZ", state.fs},
               {"ENCLOSURE VOLUME= ##.#### CUBIC FEET", state.boxVolume},
               {"TUNE ENCLOSURE FOR RESONANCE AT ##.## HERTZ", state.boxTuning},
               {"SYSTEM CUTOFF (THREE dB DOWN)= ###.## HERTZ", figures.cutoffHz},
               {"PEAK OR DIP IN THE RESPONSE= +##.## dB", figures.peakDb}},
              3);
}

}  // namespace

void optimumVentedDesign(Console& con, DesignState& state) {
  writeHeading(con, "OPTIMUM VENTED ENCLOSURE DESIGN");
  state.designKind = "PORTED";
  skipLines(con, 3);
  // Must come before askDriver, which overwrites the driver fields and falls back on these copies.
  copyDriverToDefaults(state);
  askDriver(con, state, "ENTER V SUB AS (DEFAULT IS ##.## CUBIC FEET)");

  VentedFigures figures;
  // Replaces the boxVolume and boxTuning held in state, so they outlast this dialogue, while
  // figures is lost on return.
  optimumAlignment(state, figures);
  for (;;) {
    showAlignment(con, state, figures);
    skipLines(con, 2);
    writeLine(con, "DO YOU WISH TO CHANGE THE ENCLOSURE VOLUME? (Y/N)");
    // The only way out of the loop short of a throw, and it comes after showAlignment, so figures
    // and state match the last screen when printed.
    if (!takeYesNo(con, state.keyPress)) break;
    askNewVolume(con, state);
    // Needs the volume above zero that askNewVolume ensures, since zero raises Failure 11. Cutoff
    // and tuning follow from vas and fs alone; qts counts again only in the peak.
    changedVolumeAlignment(state, figures);
  }

  writeLine(con, "DO YOU WANT THIS DATA SENT TO THE PRINTER? (Y/N)");
  if (takeYesNo(con, state.answer)) printAlignment(con, state, figures);

  writeLine(con, "DO YOU WISH TO DRAW THE RESPONSE CURVE? (Y/N)");
  if (takeYesNo(con, state.keyPress)) {
    // Works from state alone, so the curve is for the last volume tried, not necessarily the
    // optimum one.
    ventedResponse(con, state);
    responseGraph(con, state);
  }
}

}  // namespace korvane
