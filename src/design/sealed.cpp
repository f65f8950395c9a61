// Menu item 4: the sealed box for a wanted total Q, found by a volume search; its result screen is
// the hub of a hand-typed volume, the response curve and the printed report.
#include "design/design.h"
#include "design/prompts.h"
#include "design/sealed_search.h"
#include "dialog/dialog.h"
#include "numtext/number_text.h"
#include "response/response.h"

namespace korvane {
namespace {

// Asks until the target lies within 0.5 to 1.5, both accepted; a refusal writes no message.
double askTargetQtc(Console& con) {
  writeLine(con, "*** ENCLOSURE VOLUME IS SET AUTOMATICALLY (.05-99 CU. FT.) ***");
  con.endLine();
  for (;;) {
    writeLine(con, "ENTER DESIRED Q SUB TC VALUE (0.5-1.5 ALLOWED)");
    const double targetQtc = con.readNumber("");
    if (targetQtc >= 0.5 && targetQtc <= 1.5) return targetQtc;
  }
}

// Rows 3 to 14; the cursor ends on row 18, where the first closing question goes.
void showResult(Console& con, const DesignState& state, const SealedFigures& figures) {
  writeHeading(con, "SEALED ENCLOSURE DESIGN");
  skipLines(con, 3);
  writeMaskedLine(con, "Q SUB TS= #.####", state.qts);
  writeMaskedLine(con, "V SUB AS= ##.## CUBIC FEET", state.vas);
  writeMaskedLine(con, "FREE AIR RESONANCE= ##.## HERTZ", state.fs);
  con.endLine();
  writeMaskedLine(con, "ENCLOSURE VOLUME= ##.#### CUBIC FEET", state.boxVolume);
  writeMaskedLine(con, "SYSTEM CUTOFF FREQUENCY (THREE dB DOWN)= ###.## HERTZ",
                  figures.sealedCutoffHz);
  con.writeText(formatMasked("Q SUB TC= #.####", figures.qtc));
  writeLine(con, " (AIM FOR BETWEEN 0.7 AND 1.0)");
  con.writeText(formatMasked("ALPHA= ##.####", figures.alpha));
  writeLine(con, " (TYPICALLY BETWEEN 3.0 AND 10)");
  skipLines(con, 3);
}

void printResult(Console& con, const DesignState& state, const SealedFigures& figures) {
  printReport(con, "SEALED ENCLOSURE DESIGN FOR ", state.driverName,
              {{"Q SUB TS= #.####", state.qts},
               {"V SUB AS= #.#### CUBIC FEET", state.vas},
               {"FREE AIR RESONANCE= ##.## HERTZ", state.fs},
               {"ENCLOSURE VOLUME= ##.#### CUBIC FEET", state.boxVolume},
               {"SYSTEM CUTOFF FREQUENCY= ###.## HERTZ", figures.sealedCutoffHz},
               {"Q SUB TC= #.####", figures.qtc},
               {"ALPHA= ##.####", figures.alpha}},
              3);
}

}  // namespace

void sealedDesign(Console& con, DesignState& state) {
  writeHeading(con, "SEALED ENCLOSURE DESIGN");
  skipLines(con, 3);
  copyDriverToDefaults(state);
  askDriver(con, state, "ENTER V SUB AS (DEFAULT IS ##.##)");

  SealedFigures figures;
  searchSealedVolume(state, askTargetQtc(con), figures);
  for (;;) {
    showResult(con, state, figures);
    writeLine(con, "DO YOU WISH TO CHANGE THE ENCLOSURE VOLUME? (Y/N)");
    if (takeYesNo(con, state.keyPress)) {
      askNewVolume(con, state);
      sealedFormulas(state, figures);
      continue;
    }
    writeLine(con, "DO YOU WISH TO DRAW THE RESPONSE CURVE? (Y/N)");
    if (takeYesNo(con, state.keyPress)) {
      sealedResponse(con, state, figures.fc, figures.qtc);
      responseGraph(con, state);
      continue;
    }
    writeLine(con, "DO YOU WANT THIS DATA SENT TO THE PRINTER? (Y/N)");
    if (!takeYesNo(con, state.keyPress)) return;
    printResult(con, state, figures);
  }
}

}  // namespace korvane
