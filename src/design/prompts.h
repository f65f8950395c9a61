// The steps every design dialogue shares: headings, masked lines, the prompt with a default that
// refuses zero, the driver questions, the new-volume question, Y/N keys and printed reports.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.h"
#include "state/design_state.h"

namespace korvane {

// writeText then endLine.
void writeLine(Console& con, std::string_view text);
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

// Copies driverName, qts, vas and fs into defaultName, defaultQts, defaultVas and defaultFs.
void saveDriverDefaults(DesignState& state);
// The name question and the Q SUB TS, V SUB AS (through vasMask) and resonance questions, each
// with its default field and stored in the driver fields the moment it is typed. Blocks for keys.
void askDriver(Console& con, DesignState& state, std::string_view vasMask);

// Reads boxVolume after "ENTER THE NEW ENCLOSURE VOLUME IN CUBIC FEET" until it is above zero,
// asking again on the next row without a message. Blocks for keys.
void askNewVolume(Console& con, DesignState& state);

// Waits for one key (not echoed) and keeps it in key; yes for "Y" or "y", no for any other key.
bool takeYesNo(Console& con, std::string& key);

// One masked line of a printed report.
struct ReportLine {
  std::string_view mask;
  double value;
};
// Prints heading immediately followed by name, an empty line, each masked line and then
// trailingEmptyLines empty lines, every line ended. Throws Failure 24, 27 or 57 at the byte the
// printer refuses; what was sent before stays sent.
void printReport(Console& con, std::string_view heading, std::string_view name,
                 std::initializer_list<ReportLine> lines, int trailingEmptyLines);

}  // namespace korvane
