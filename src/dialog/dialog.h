// The words every dialogue speaks: lines, masked lines, headings, the prompt with a default that
// refuses zero, Y/N keys and printed reports. The driver, design and response dialogues and the
// shell use these, so each screen is built by the same rules.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.h"

namespace korvane {

// writeText then endLine.
void writeLine(Console& con, std::string_view text);
// placeCursor(row, column), then writeLine. Throws Failure 5 for a place off the grid.
void writeLineAt(Console& con, int row, int column, std::string_view text);
// The value through its mask, then endLine.
void writeMaskedLine(Console& con, std::string_view mask, double value);
// n line ends: n empty lines below the cursor's row.
void skipLines(Console& con, int n);
// Clears the screen and writes the heading at row 3, column 25; the cursor ends on row 4.
void writeHeading(Console& con, std::string_view heading);

// Writes the mask filled with defaultValue on its own line and reads a number on the next into
// field. Zero (also an empty or non-numeric answer) takes the default; while the field is still
// zero the question is asked again, without a message. Blocks for keys; throws Failure 6 for a
// typed number beyond the double range.
void askNonZero(Console& con, std::string_view mask, double defaultValue, double& field);

// Waits for one key (not echoed) and keeps it in key; yes for "Y" or "y", no for any other key.
bool takeYesNo(Console& con, std::string& key);

// One masked line of a printed report.
struct ReportLine {
  std::string_view mask;
  double value;
};
// Prints the heading and then the name as a text of its own, an empty line, each masked line and
// then trailingEmptyLines empty lines, every line ended. The name is sent on its own, so one that
// does not fit after the heading starts a printer line of its own rather than being cut at column
// 80. Throws Failure 24, 27 or 57 at the byte the printer refuses; what was sent stays sent.
void printReport(Console& con, std::string_view heading, std::string_view name,
                 std::initializer_list<ReportLine> lines, int trailingEmptyLines);

}  // namespace korvane
