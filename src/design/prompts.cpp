// The steps every design dialogue shares.
#include "design/prompts.h"

#include "numtext/number_text.h"

namespace korvane {

void writeLine(Console& con, std::string_view text) {
  con.writeText(text);
  con.endLine();
}

void writeMaskedLine(Console& con, std::string_view mask, double value) {
  writeLine(con, formatMasked(mask, value));
}

void skipLines(Console& con, int n) {
  for (int i = 0; i < n; ++i) con.endLine();
}

void writeHeading(Console& con, std::string_view heading) {
  con.clearScreen();
  con.placeCursor(3, 25);
  writeLine(con, heading);
}

void askNonZero(Console& con, std::string_view mask, double defaultValue, double& field) {
  do {
    writeMaskedLine(con, mask, defaultValue);
    field = con.readNumber("");
    if (field == 0) field = defaultValue;
  } while (field == 0);
}

void saveDriverDefaults(DesignState& state) {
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
    state.boxVolume = con.readNumber("ENTER THE NEW ENCLOSURE VOLUME IN CUBIC FEET");
  } while (state.boxVolume <= 0);
}

bool takeYesNo(Console& con, std::string& key) {
  key = con.waitKey();
  return key == "Y" || key == "y";
}

void printReport(Console& con, std::string_view heading, std::string_view name,
                 std::initializer_list<ReportLine> lines, int trailingEmptyLines) {
  con.printText(heading);
  con.printText(name);
  con.printEndLine();
  con.printEndLine();
  for (const ReportLine& line : lines) {
    con.printText(formatMasked(line.mask, line.value));
    con.printEndLine();
  }
  for (int i = 0; i < trailingEmptyLines; ++i) con.printEndLine();
}

}  // namespace korvane
