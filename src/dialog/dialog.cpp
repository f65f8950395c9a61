// The words every dialogue speaks, over the console's primitives.
#include "dialog/dialog.h"

#include "numtext/number_text.h"

namespace korvane {

// Builds screen lines, prompts and printed reports from the console's own calls. Masked lines and
// headings both end in writeLine, so a change there reaches nearly every screen text.
void writeLine(Console& con, std::string_view text) {
  con.writeText(text);
  con.endLine();
}

void writeLineAt(Console& con, int row, int column, std::string_view text) {
  con.placeCursor(row, column);
  writeLine(con, text);
}

void writeMaskedLine(Console& con, std::string_view mask, double value) {
  writeLine(con, formatMasked(mask, value));
}

void skipLines(Console& con, int n) {
  // A count of zero or less writes nothing.
  for (int i = 0; i < n; ++i) con.endLine();
}

void writeHeading(Console& con, std::string_view heading) {
  con.clearScreen();
  writeLineAt(con, 3, 25, heading);
}

void askNonZero(Console& con, std::string_view mask, double defaultValue, double& field) {
  do {
    writeMaskedLine(con, mask, defaultValue);
    field = con.readNumber("");
    // With a default of 0.35, typing 0 stores 0.35 and ends the loop. With a default of 0 the
    // field stays zero, so only a non-zero answer gets out.
    if (field == 0) field = defaultValue;
  } while (field == 0);
}

bool takeYesNo(Console& con, std::string& key) {
  // Stored before the test, so the caller keeps the key whatever the answer.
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
