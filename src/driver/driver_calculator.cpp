// Menu item 1: a driver's Q values and compliance volume from impedance readings.
#include <string>

#include "dialog/dialog.h"
#include "driver/driver.h"
#include "driver/driver_formulas.h"

namespace korvane {
namespace {

// The question for a frequency beside resonance where the impedance is the target.
double askSideFrequency(Console& con, const char* side, double targetOhms) {
  writeLine(con, std::string("ENTER THE FREQUENCY ") + side + " FREE AIR RESONANCE WHERE:");
  writeMaskedLine(con, "Z= ##.## OHMS", targetOhms);
  // The prompt is empty because the two lines above already put the question.
  return con.readNumber("");
}

// Steps 1 to 11: the questions, each result stored the moment it is computed.
void measure(Console& con, DesignState& state) {
  // Answers go straight into the shared state and nothing is rolled back here. A Failure partway
  // leaves the new driver's name and first values beside the previous driver's remaining ones.
  writeHeading(con, "DRIVER PARAMETER CALCULATOR");
  skipLines(con, 3);
  state.driverName = con.readText("ENTER DRIVER NAME");
  state.re = con.readNumber("ENTER DC RESISTANCE OF VOICE COIL IN OHMS");
  state.fs = con.readNumber("ENTER FREE AIR RESONANCE IN HERTZ");
  // The reading just stored in fs is shown in this question, so resonance has to be asked before
  // the impedance at it.
  writeMaskedLine(con, "ENTER Z AT ##.## HERTZ (OHMS)", state.fs);
  const ImpedancePeak peak = impedancePeak(state, con.readNumber(""));
  // Both side questions quote the target impedance from peak, so they can only follow
  // impedancePeak. Each answer gets its own variable to fix the order, below first and then above.
  const double belowHz = askSideFrequency(con, "BELOW", peak.targetOhms);
  const double aboveHz = askSideFrequency(con, "ABOVE", peak.targetOhms);
  driverQs(state, peak, belowHz, aboveHz);
  // Read into a variable first because C++ leaves the order in which arguments are evaluated open;
  // with both reads inside the call, the box frequency could be asked before the volume.
  const double testBoxVolume = con.readNumber("ENTER THE TEST BOX VOLUME IN CUBIC FEET");
  driverCompliance(state, testBoxVolume, con.readNumber("ENTER THE RESONANT FREQUENCY IN BOX"));
}

void showResults(Console& con, const DesignState& state) {
  writeHeading(con, "DRIVER PARAMETERS");
  writeLine(con, state.driverName);
  skipLines(con, 2);
  writeMaskedLine(con, "VOICE COIL RESISTANCE= ##.## OHMS", state.re);
  writeMaskedLine(con, "FREE AIR RESONANCE= ##.## HERTZ", state.fs);
  writeMaskedLine(con, "Q (MECHANICAL)= #.####", state.qms);
  writeMaskedLine(con, "Q (ELECTRICAL)= #.####", state.qes);
  writeMaskedLine(con, "Q (TOTAL)= #.#### (THIS IS THE Q SUB TS VALUE)", state.qts);
  writeMaskedLine(con, "V SUB AS= ##.## CUBIC FEET", state.vas);
}

// Resistance and resonance go to paper with one decimal where the screen shows two: 5.62 ohms on
// screen is printed as 5.6. The Q values and the volume keep the same decimals in both.
void printResults(Console& con, const DesignState& state) {
  printReport(con, "DRIVER PARAMETERS FOR ", state.driverName,
              {{"VOICE COIL RESISTANCE (DC)= ##.# OHMS", state.re},
               {"FREE AIR RESONANCE= ##.# HERTZ", state.fs},
               {"Q (MECHANICAL)      QMS= #.####", state.qms},
               {"Q (ELECTRICAL)      QES= #.####", state.qes},
               {"Q (TOTAL SYSTEM)    QTS= #.####", state.qts},
               {"COMPLIANCE          VAS= ##.## CUBIC FEET", state.vas}},
              3);
}

}  // namespace

// Each round overwrites the same state, so the last driver measured is the one left for the other
// menu items, such as saving to a driver file. A Failure from measuring or printing leaves the
// loop at once, without the question about another driver.
void driverCalculator(Console& con, DesignState& state) {
  do {
    measure(con, state);
    showResults(con, state);
    skipLines(con, 2);
    writeLine(con, "DO YOU WANT THIS DATA SENT TO THE PRINTER (Y/N)");
    // The two replies go to separate fields, answer here and keyPress below. Printing comes after
    // the results are stored, so a printer Failure does not lose them.
    if (takeYesNo(con, state.answer)) printResults(con, state);
    writeLine(con, "ANOTHER DRIVER (Y/N)");
  } while (takeYesNo(con, state.keyPress));
}

}  // namespace korvane
