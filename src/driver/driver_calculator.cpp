// Menu item 1: a driver's Q values and compliance volume from impedance readings.
#include <string>
#include <utility>

#include "arith/checked.h"
#include "driver/driver.h"
#include "numtext/number_text.h"

namespace korvane {
namespace {

constexpr double kVasFactor = 1.149;

bool yes(const std::string& key) {
  return key == "Y" || key == "y";
}

// Steps 1 to 11: the questions, each result stored the moment it is computed.
void measure(Console& con, DesignState& state) {
  con.clearScreen();
  con.placeCursor(3, 25);
  con.writeText("DRIVER PARAMETER CALCULATOR");
  for (int i = 0; i < 4; ++i) con.endLine();
  state.driverName = con.readText("ENTER DRIVER NAME");
  state.re = con.readNumber("ENTER DC RESISTANCE OF VOICE COIL IN OHMS");
  state.fs = con.readNumber("ENTER FREE AIR RESONANCE IN HERTZ");
  con.writeText(formatMasked("ENTER Z AT ##.## HERTZ (OHMS)", state.fs));
  con.endLine();
  const double zMax = con.readNumber("");

  const double r0 = divide(zMax, state.re);
  const double zTarget = mul(state.re, squareRoot(r0));

  con.writeText("ENTER THE FREQUENCY BELOW FREE AIR RESONANCE WHERE:");
  con.endLine();
  con.writeText(formatMasked("Z= ##.## OHMS", zTarget));
  con.endLine();
  const double f1 = con.readNumber("");
  con.writeText("ENTER THE FREQUENCY ABOVE FREE AIR RESONANCE WHERE:");
  con.endLine();
  con.writeText(formatMasked("Z= ##.## OHMS", zTarget));
  con.endLine();
  const double f2 = con.readNumber("");

  state.qms = divide(mul(state.fs, squareRoot(r0)), sub(f2, f1));
  state.qes = divide(state.qms, sub(r0, 1));
  state.qts = divide(mul(state.qms, state.qes), add(state.qms, state.qes));

  const double testBoxVolume = con.readNumber("ENTER THE TEST BOX VOLUME IN CUBIC FEET");
  const double fcTest = con.readNumber("ENTER THE RESONANT FREQUENCY IN BOX");
  state.vas = mul(mul(sub(power(divide(fcTest, state.fs), 2), 1), kVasFactor), testBoxVolume);
}

void showResults(Console& con, const DesignState& state) {
  con.clearScreen();
  con.placeCursor(3, 25);
  con.writeText("DRIVER PARAMETERS");
  con.endLine();
  con.writeText(state.driverName);
  for (int i = 0; i < 3; ++i) con.endLine();
  const std::pair<const char*, double> rows[] = {
      {"VOICE COIL RESISTANCE= ##.## OHMS", state.re},
      {"FREE AIR RESONANCE= ##.## HERTZ", state.fs},
      {"Q (MECHANICAL)= #.####", state.qms},
      {"Q (ELECTRICAL)= #.####", state.qes},
      {"Q (TOTAL)= #.#### (THIS IS THE Q SUB TS VALUE)", state.qts},
      {"V SUB AS= ##.## CUBIC FEET", state.vas},
  };
  for (const auto& [mask, value] : rows) {
    con.writeText(formatMasked(mask, value));
    con.endLine();
  }
}

void printReport(Console& con, const DesignState& state) {
  con.printText("DRIVER PARAMETERS FOR " + state.driverName);
  con.printEndLine();
  con.printEndLine();
  const std::pair<const char*, double> lines[] = {
      {"VOICE COIL RESISTANCE (DC)= ##.# OHMS", state.re},
      {"FREE AIR RESONANCE= ##.# HERTZ", state.fs},
      {"Q (MECHANICAL)      QMS= #.####", state.qms},
      {"Q (ELECTRICAL)      QES= #.####", state.qes},
      {"Q (TOTAL SYSTEM)    QTS= #.####", state.qts},
      {"COMPLIANCE          VAS= ##.## CUBIC FEET", state.vas},
  };
  for (const auto& [mask, value] : lines) {
    con.printText(formatMasked(mask, value));
    con.printEndLine();
  }
  for (int i = 0; i < 3; ++i) con.printEndLine();
}

}  // namespace

void driverCalculator(Console& con, DesignState& state) {
  do {
    measure(con, state);
    showResults(con, state);
    con.endLine();
    con.endLine();
    con.writeText("DO YOU WANT THIS DATA SENT TO THE PRINTER (Y/N)");
    con.endLine();
    state.answer = con.waitKey();
    if (yes(state.answer)) printReport(con, state);
    con.writeText("ANOTHER DRIVER (Y/N)");
    con.endLine();
    state.keyPress = con.waitKey();
  } while (yes(state.keyPress));
}

}  // namespace korvane
