// The words every dialogue speaks: lines and headings as the screen shows them, the question that
// refuses zero, Y/N keys, and the printed report's heading with a name of any length, the same in
// every report.
#include "dialog/dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "design/design.h"
#include "driver/driver.h"
#include "support/printer_lines.h"
#include "support/screen_rows.h"
#include "support/session.h"

namespace korvane::testing {
namespace {

TEST(Dialog, HeadingLinesAndMaskedLines) {
  Session s("");
  s.con().writeText("OLD");
  writeHeading(s.con(), "HEADING");
  writeMaskedLine(s.con(), "X= ##.##", 3.14159);
  skipLines(s.con(), 2);
  writeLine(s.con(), "AFTER");
  writeLineAt(s.con(), 10, 70, "AT 10");
  EXPECT_TRUE(rowsAre(s, {{1, ""},  // the heading cleared the screen
                          {3, std::string(24, ' ') + "HEADING"},
                          {4, "X=  3.14"},
                          {5, ""},
                          {6, ""},
                          {7, "AFTER"},
                          {10, std::string(69, ' ') + "AT 10"}}));
  EXPECT_EQ(s.con().cursorRow(), 11);
  EXPECT_EQ(s.con().cursorColumn(), 1);
}

TEST(Dialog, AskNonZeroTakesTheDefaultForZeroAndAsksAgainWhileZero) {
  struct Case {
    const char* keys;
    double defaultValue;
    double field;
    int questions;  // how often the mask was written
  } cases[] = {
      {"\n", 2.5, 2.5, 1}, {"0\n", 2.5, 2.5, 1}, {"abc\n", 2.5, 2.5, 1},
      {"7\n", 2.5, 7, 1},  {"-3\n", 2.5, -3, 1}, {"\n0\n4\n", 0, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s(c.keys);
    double field = -1;
    s.run([&](Console& con, DesignState&) { askNonZero(con, "D=#.##", c.defaultValue, field); });
    EXPECT_EQ(field, c.field);
    for (int q = 0; q < c.questions; ++q) EXPECT_EQ(s.trimmedRow(1 + 2 * q).substr(0, 2), "D=");
    EXPECT_EQ(s.trimmedRow(1 + 2 * c.questions), "");
  }
}

TEST(Dialog, OnlyYAndLowerYAreYes) {
  for (const char* key : {"Y", "y", "N", "n", " ", "<Enter>", "<F1>"}) {
    SCOPED_TRACE(key);
    Session s(key);
    std::string kept = "unset";
    bool yes = false;
    s.run([&](Console& con, DesignState&) { yes = takeYesNo(con, kept); });
    EXPECT_EQ(yes, std::string(key) == "Y" || std::string(key) == "y");
    EXPECT_NE(kept, "unset");
    EXPECT_EQ(s.trimmedRow(1), "");  // not echoed
  }
}

// The heading and the name go to the printer as two texts: a name that does not fit after the
// heading starts a printer line of its own, so one of up to 80 characters is never cut; one that
// ends at column 80 ends the line there, so the report's own line end adds an empty line.
TEST(Dialog, ReportHeadingAndNameAreTwoTexts) {
  struct Case {
    std::size_t nameLength;
    std::string firstLines;
  } cases[] = {
      {10, "HEADING FOR " + std::string(10, 'N') + "\r\n\r\n"},
      {68, "HEADING FOR " + std::string(68, 'N') + "\r\n\r\n\r\n"},
      {70, "HEADING FOR \r\n" + std::string(70, 'N') + "\r\n\r\n"},
      {80, "HEADING FOR \r\n" + std::string(80, 'N') + "\r\n\r\n\r\n"},
      {90, "HEADING FOR \r\n" + std::string(80, 'N') + "\r\n" + std::string(10, 'N') + "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nameLength);
    Session s("");
    printReport(s.con(), "HEADING FOR ", std::string(c.nameLength, 'N'), {{"V= #.#", 0.5}}, 1);
    EXPECT_EQ(s.printed(), c.firstLines + "V= 0.5\r\n\r\n");
  }
}

// Every report follows that one rule: a 70-character name prints on the line after its heading.
TEST(Dialog, EveryReportPrintsALongNameOnALineOfItsOwn) {
  const std::string name(70, 'W');
  const struct {
    const char* heading;
    void (*dialogue)(Console&, DesignState&);
    std::string keys;
  } reports[] = {
      {"DRIVER PARAMETERS FOR ", driverCalculator, name + "\n6\n30\n36\n22\n41\n1\n45\nyn"},
      {"VENTED ENCLOSURE DESIGN FOR ", optimumVentedDesign, name + "\n0.4\n2\n30\nnyn"},
      {"MODIFIED VENTED ENCLOSURE DESIGN FOR ", modifiedVentedDesign,
       name + "\n0.4\n2\n30\n1\n30\n P"},
      {"SEALED ENCLOSURE DESIGN FOR ", sealedDesign, name + "\n0.4\n2\n30\n0.707\nnnyn"},
  };
  for (const auto& report : reports) {
    SCOPED_TRACE(report.heading);
    Session s(report.keys);
    EXPECT_EQ(s.run(report.dialogue), std::nullopt);
    EXPECT_EQ(s.printed().substr(0, std::string(report.heading).size() + 2 + 70 + 4),
              printerLines({report.heading, name, ""}));
  }
}

}  // namespace
}  // namespace korvane::testing
