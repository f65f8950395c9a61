// Menu item 1 as the user sees it: the questions, the results screen, the report and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driver/driver.h"
#include "state/failure.h"
#include "support/screen_rows.h"
#include "support/session.h"

namespace korvane::testing {
namespace {

// The worked measurement: name, resistance, resonance, impedance, side frequencies, box, box fc.
const std::string kWorked = "TEST\n6\n30\n36\n22\n41\n1\n45\n";

// Columns count from 1, so at(25, text) puts 24 blanks before the text. Those blanks are part of
// the comparison, so a title one column off fails its row. The column must be at least 1: a lower
// one turns into an enormous count for std::string.
std::string at(int column, const std::string& text) {
  return std::string(column - 1, ' ') + text;
}

// A state whose driver fields show whether a failed run replaced them.
DesignState oldDriver() {
  // The numbers differ from each other and from what the failing runs store in the same fields, so
  // a field that still holds its number was not written.
  DesignState state;
  state.driverName = "OLD";
  state.re = 1;
  state.fs = 2;
  state.qms = 3;
  state.qes = 4;
  state.qts = 5;
  state.vas = 6;
  return state;
}

// Rows 13 and 16 depend on earlier answers: the side frequencies are asked for at the square root
// of resistance times impedance, here sqrt(6 * 36) = 14.70 ohms.
TEST(DriverCalculator, WorkedMeasurementQuestionScreen) {
  // The script ends while the last answer is typed, so the question screen is still shown.
  Session s(kWorked.substr(0, kWorked.size() - 1));
  // The result is nullopt both when the keys run out and when the dialogue returns to the menu, so
  // scriptEnded is checked as well to tell the two apart.
  EXPECT_EQ(s.run(driverCalculator), std::nullopt);
  ASSERT_TRUE(s.scriptEnded());
  EXPECT_TRUE(rowsAre(s, 1,
                      {
                          "",
                          "",
                          at(25, "DRIVER PARAMETER CALCULATOR"),
                          "",
                          "",
                          "",
                          "ENTER DRIVER NAME? TEST",
                          "ENTER DC RESISTANCE OF VOICE COIL IN OHMS? 6",
                          "ENTER FREE AIR RESONANCE IN HERTZ? 30",
                          "ENTER Z AT 30.00 HERTZ (OHMS)",
                          "? 36",
                          "ENTER THE FREQUENCY BELOW FREE AIR RESONANCE WHERE:",
                          "Z= 14.70 OHMS",
                          "? 22",
                          "ENTER THE FREQUENCY ABOVE FREE AIR RESONANCE WHERE:",
                          "Z= 14.70 OHMS",
                          "? 41",
                          "ENTER THE TEST BOX VOLUME IN CUBIC FEET? 1",
                      }));
  // Row 19 holds the answer being typed, then the input mark.
  EXPECT_EQ(s.cells(19, 1, 40), "ENTER THE RESONANT FREQUENCY IN BOX? 45 ");
  for (int row = 20; row <= 25; ++row) EXPECT_EQ(s.trimmedRow(row), "") << row;
}

// The screen shows values rounded by their masks while the state keeps them unrounded, so both are
// checked.
TEST(DriverCalculator, WorkedMeasurementResultsAndState) {
  Session s(kWorked);
  EXPECT_EQ(s.run(driverCalculator), std::nullopt);
  ASSERT_TRUE(s.scriptEnded());  // waiting at the printer question
  EXPECT_TRUE(rowsAre(s, 1,
                      {
                          "",
                          "",
                          at(25, "DRIVER PARAMETERS"),
                          "TEST",
                          "",
                          "",
                          "VOICE COIL RESISTANCE=  6.00 OHMS",
                          "FREE AIR RESONANCE= 30.00 HERTZ",
                          "Q (MECHANICAL)= 3.8676",
                          "Q (ELECTRICAL)= 0.7735",
                          "Q (TOTAL)= 0.6446 (THIS IS THE Q SUB TS VALUE)",
                          "V SUB AS=  1.44 CUBIC FEET",
                          "",
                          "",
                          "DO YOU WANT THIS DATA SENT TO THE PRINTER (Y/N)",
                          "",
                      }));
  EXPECT_EQ(s.state.driverName, "TEST");
  EXPECT_EQ(s.state.re, 6);
  EXPECT_EQ(s.state.fs, 30);
  // 19 is the distance between the side frequencies, 41 - 22, and the 6 under the root is the
  // impedance ratio 36 / 6; the result is shown as 3.8676.
  const double qms = 30 * std::sqrt(6.0) / 19;
  // The divisor is the impedance ratio less one, 6 - 1 = 5.
  const double qes = qms / 5;
  // EXPECT_EQ compares doubles exactly, so these expected expressions must round just as the
  // calculator's do; reordering a product or quotient here can fail the test in the last bit.
  EXPECT_EQ(s.state.qms, qms);
  EXPECT_EQ(s.state.qes, qes);
  EXPECT_EQ(s.state.qts, qms * qes / (qms + qes));
  // 1.5 is the box resonance over the free-air one, 45 / 30, so the volume is 1.25 * 1.149 * 1 =
  // 1.43625, shown as 1.44.
  EXPECT_EQ(s.state.vas, (1.5 * 1.5 - 1) * 1.149 * 1);
  EXPECT_EQ(s.printed(), "");
}

// After the eight answers, "y" sends the report and "n" declines another driver. The report gives
// resistance and resonance one decimal where the screen gives two, and it closes with three empty
// lines.
TEST(DriverCalculator, WorkedMeasurementReport) {
  Session s(kWorked + "yn");
  EXPECT_EQ(s.run(driverCalculator), std::nullopt);
  EXPECT_FALSE(s.scriptEnded());  // "n" to another driver returned to the menu
  EXPECT_EQ(s.printed(),
            "DRIVER PARAMETERS FOR TEST\r\n"
            "\r\n"
            "VOICE COIL RESISTANCE (DC)=  6.0 OHMS\r\n"
            "FREE AIR RESONANCE= 30.0 HERTZ\r\n"
            "Q (MECHANICAL)      QMS= 3.8676\r\n"
            "Q (ELECTRICAL)      QES= 0.7735\r\n"
            "Q (TOTAL SYSTEM)    QTS= 0.6446\r\n"
            "COMPLIANCE          VAS=  1.44 CUBIC FEET\r\n"
            "\r\n\r\n\r\n");
  EXPECT_EQ(s.trimmedRow(15), "DO YOU WANT THIS DATA SENT TO THE PRINTER (Y/N)");
  EXPECT_EQ(s.trimmedRow(16), "ANOTHER DRIVER (Y/N)");
  // The two answers are kept as typed, in separate fields: the printer answer here, the one about
  // another driver in keyPress.
  EXPECT_EQ(s.state.answer, "y");
  EXPECT_EQ(s.state.keyPress, "n");
  EXPECT_EQ(s.con().printerColumn(), 0);
}

TEST(DriverCalculator, OnlyYesKeysPrint) {
  const struct {
    const char* key;
    bool prints;
  } cases[] = {{"Y", true},   {"y", true},     {"N", false},     {"n", false},
               {"\n", false}, {"<F1>", false}, {"<Esc>", false}, {"j", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // The case's key answers the printer question and the "n" the next one. If a key were ignored,
    // the "n" would be used up at the printer question and the script would end at the second,
    // which the scriptEnded check catches.
    Session s(kWorked + c.key + "n");
    EXPECT_EQ(s.run(driverCalculator), std::nullopt);
    EXPECT_FALSE(s.scriptEnded());
    EXPECT_EQ(!s.printed().empty(), c.prints);
    // Asked whether or not the report went out, and on the same row.
    EXPECT_EQ(s.trimmedRow(16), "ANOTHER DRIVER (Y/N)");
  }
}

TEST(DriverCalculator, AnotherDriverStartsOverKeepingOldValuesUntilReplaced) {
  for (const char* key : {"y", "Y"}) {
    SCOPED_TRACE(key);
    // The first "n" declines the report and the key asks for another driver; the script then ends
    // after the new name, with the resistance still unanswered.
    Session s(kWorked + "n" + key + "SECOND\n");
    EXPECT_EQ(s.run(driverCalculator), std::nullopt);
    ASSERT_TRUE(s.scriptEnded());
    EXPECT_EQ(s.trimmedRow(3), at(25, "DRIVER PARAMETER CALCULATOR"));
    EXPECT_EQ(s.trimmedRow(7), "ENTER DRIVER NAME? SECOND");
    // Reading 43 cells takes in the blank after the question mark.
    EXPECT_EQ(s.cells(8, 1, 43), "ENTER DC RESISTANCE OF VOICE COIL IN OHMS? ");
    // The results screen had text on most of these rows, so they show that it was cleared.
    for (int row = 9; row <= 16; ++row) EXPECT_EQ(s.trimmedRow(row), "") << row;
    EXPECT_EQ(s.state.driverName, "SECOND");
    EXPECT_EQ(s.state.re, 6);
    EXPECT_EQ(s.state.fs, 30);
    EXPECT_EQ(s.state.vas, (1.5 * 1.5 - 1) * 1.149 * 1);
  }
}

// Enter alone gives an empty name. Its row on the results screen stays empty instead of closing
// up, so the resistance is still on row 7.
TEST(DriverCalculator, EmptyNameLeavesRowFourEmptyAndTheReportLineBare) {
  Session s("\n6\n30\n36\n22\n41\n1\n45\nyn");
  EXPECT_EQ(s.run(driverCalculator), std::nullopt);
  EXPECT_TRUE(rowsAre(
      s, {{3, at(25, "DRIVER PARAMETERS")}, {4, ""}, {7, "VOICE COIL RESISTANCE=  6.00 OHMS"}}));
  // The first 24 bytes are the 22 of the heading, with its final blank, and the line end.
  EXPECT_EQ(s.printed().substr(0, 24), "DRIVER PARAMETERS FOR \r\n");
  EXPECT_EQ(s.state.driverName, "");
}

// A value that does not fit its mask is shown after a "%" in its plain form. With an impedance of
// 24 the ratio is 4, so the mechanical Q is 30 * 2 / (33 - 28) = 12, too wide for one digit before
// the point, while 12 / 3 = 4 still fits. Negative volumes fit because that mask has room for the
// sign.
TEST(DriverCalculator, ValuesTooWideForTheirMasksOverflow) {
  const struct {
    const char* readings;
    int row;  // on the results screen; 0: the question screen's row 10
    const char* shown;
  } cases[] = {
      {"T\n6\n120\n36\n22\n41\n1\n45\n", 0, "ENTER Z AT %120  HERTZ (OHMS)"},
      {"T\n6\n120\n36\n22\n41\n1\n45\n", 8, "FREE AIR RESONANCE= %120  HERTZ"},
      // The side frequencies in the wrong order: every Q is negative.
      {"T\n6\n30\n36\n41\n22\n1\n45\n", 9, "Q (MECHANICAL)= %-3.86761538334186"},
      {"T\n6\n30\n36\n41\n22\n1\n45\n", 10, "Q (ELECTRICAL)= %-.7735230766683719"},
      {"T\n6\n30\n24\n28\n33\n1\n45\n", 9, "Q (MECHANICAL)= %12"},
      {"T\n6\n30\n24\n28\n33\n1\n45\n", 10, "Q (ELECTRICAL)= 4.0000"},
      {"T\n6\n30\n24\n28\n33\n1\n45\n", 11, "Q (TOTAL)= 3.0000 (THIS IS THE Q SUB TS VALUE)"},
      // A resonance in the box below the free-air one gives a negative compliance.
      {"T\n6\n30\n36\n22\n41\n1\n25\n", 12, "V SUB AS= -0.35 CUBIC FEET"},
      {"T\n6\n30\n36\n22\n41\n1\n30\n", 12, "V SUB AS=  0.00 CUBIC FEET"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    std::string keys = c.readings;
    // Entering more would replace the question screen. For "T\n6\n120\n36\n..." the match is at 7,
    // so the 8 characters kept end with the Enter after 120.
    if (c.row == 0) keys.resize(keys.find("\n36\n") + 1);  // stop at the impedance question
    Session s(keys);
    EXPECT_EQ(s.run(driverCalculator), std::nullopt);
    ASSERT_TRUE(s.scriptEnded());
    EXPECT_EQ(s.trimmedRow(c.row == 0 ? 10 : c.row), c.shown);
  }
}

TEST(DriverCalculator, OverflowFormsOnTheReport) {
  Session s("T\n6\n120\n36\n22\n41\n1\n25\nyn");
  EXPECT_EQ(s.run(driverCalculator), std::nullopt);
  const std::string& report = s.printed();
  // The line ends on both sides make this a whole-line match, including the two blanks after 120;
  // the next check shows that an overflow leaves other lines in their masks.
  EXPECT_NE(report.find("\r\nFREE AIR RESONANCE= %120  HERTZ\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nVOICE COIL RESISTANCE (DC)=  6.0 OHMS\r\n"), std::string::npos);
}

// Each Q is stored as soon as it is worked out, so a failure leaves the earlier results new and
// the later ones old. With impedance equal to resistance the ratio is 1: the mechanical Q is
// stored, then the electrical one divides by 1 - 1 = 0.
TEST(DriverCalculator, ArithmeticFailuresKeepWhatWasStoredBefore) {
  const struct {
    const char* name;
    const char* keys;
    std::int16_t code;
    bool qmsNew, qesNew, qtsNew;
    // Row 12 follows the impedance answer and row 18 the upper side frequency, so this tells after
    // which answer the arithmetic failed.
    int firstUnaskedRow;  // the row where the next question would have stood
  } cases[] = {
      {"no resistance", "NEW\n\n30\n36\n", kDivisionByZero, false, false, false, 12},
      {"no resistance, no impedance", "NEW\n\n30\n\n", kDivisionByZero, false, false, false, 12},
      {"opposite signs", "NEW\n6\n30\n-36\n", kInvalidOperation, false, false, false, 12},
      {"equal side frequencies", "NEW\n6\n30\n36\n22\n22\n", kDivisionByZero, false, false, false,
       18},
      {"impedance equal to resistance", "NEW\n6\n30\n6\n22\n41\n", kDivisionByZero, true, false,
       false, 18},
      {"no resonance", "NEW\n6\n0\n36\n22\n41\n", kDivisionByZero, true, true, false, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(c.keys);
    s.state = oldDriver();
    EXPECT_EQ(s.run(driverCalculator), c.code);
    // The keys stop just before the next question, so asking it would end the script; that it has
    // not ended shows that the failure stopped the run.
    EXPECT_FALSE(s.scriptEnded());
    EXPECT_EQ(s.state.driverName, "NEW");
    // Name, resistance and resonance are stored when answered, before any arithmetic, so they are
    // replaced in every case.
    EXPECT_NE(s.state.re, 1);
    EXPECT_NE(s.state.fs, 2);
    EXPECT_EQ(s.state.qms != 3, c.qmsNew);
    EXPECT_EQ(s.state.qes != 4, c.qesNew);
    EXPECT_EQ(s.state.qts != 5, c.qtsNew);
    EXPECT_EQ(s.state.vas, 6);
    EXPECT_EQ(s.trimmedRow(3), at(25, "DRIVER PARAMETER CALCULATOR"));
    EXPECT_EQ(s.trimmedRow(c.firstUnaskedRow), "");
    EXPECT_EQ(s.con().cursorRow(), c.firstUnaskedRow);
  }
}

// A resonance of 0 makes both Qs 0, and their total then divides 0 by 0 + 0. The old 5 stays.
TEST(DriverCalculator, NoResonanceStoresZeroQsBeforeFailingAtTheTotal) {
  Session s("NEW\n6\n0\n36\n22\n41\n");
  s.state = oldDriver();
  EXPECT_EQ(s.run(driverCalculator), kDivisionByZero);
  EXPECT_EQ(s.state.qms, 0);
  EXPECT_EQ(s.state.qes, 0);
  EXPECT_EQ(s.state.qts, 5);
}

// (1E300 / 30) squared is about 1E597, far beyond a double. The Qs are done by then, so only the
// volume keeps its old value, and the results screen does not appear.
TEST(DriverCalculator, ComplianceTooLargeFailsWithOverflowAndKeepsTheOldVolume) {
  Session s("NEW\n6\n30\n36\n22\n41\n1\n1E300\n");
  s.state = oldDriver();
  EXPECT_EQ(s.run(driverCalculator), kOverflow);
  EXPECT_EQ(s.state.qts, 30 * std::sqrt(6.0) / 19 * (30 * std::sqrt(6.0) / 19 / 5) /
                             (30 * std::sqrt(6.0) / 19 + 30 * std::sqrt(6.0) / 19 / 5));
  EXPECT_EQ(s.state.vas, 6);
  EXPECT_EQ(s.trimmedRow(3), at(25, "DRIVER PARAMETER CALCULATOR"));
}

// The first line takes 28 bytes and the empty one 2, so exactly 30 bytes get through before the
// fault. The "n" in the script is left unread, which is why keyPress stays empty.
TEST(DriverCalculator, PrinterFaultEndsTheReportWithoutTheLastQuestion) {
  MemoryPrinter printer;
  printer.fault = PrinterStatus::kPaperOut;
  printer.faultAt = 31;  // the first byte of the third report line
  Session s(kWorked + "yn", printer);
  EXPECT_EQ(s.run(driverCalculator), kPrinterOutOfPaper);
  EXPECT_EQ(s.printed(), "DRIVER PARAMETERS FOR TEST\r\n\r\n");
  EXPECT_EQ(s.trimmedRow(16), "");
  EXPECT_EQ(s.state.keyPress, "");
}

// This goes through the whole program, so the failure reaches the error trap instead of being
// returned. The empty resistance causes it: dividing by 0 gives code 11.
TEST(DriverCalculator, ErrorTrapShowsTheCodeBelowTheLastQuestion) {
  Session s(" 1NEW\n\n30\n36\n");
  s.runProgram();
  const std::string screens = s.screens();
  // The mark is 12 characters long and each screen row takes 80 and a line end, so row 12 starts
  // 12 + 11 * 81 = 903 characters after the mark's start.
  const auto pause = screens.find("--- pause 4\n");
  ASSERT_NE(pause, std::string::npos);
  // Row 12 of the screen at the trap's wait: the line after the impedance answer.
  std::string row12 = screens.substr(pause + 12 + 11 * 81, 80);
  // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row becomes
  // empty.
  row12.erase(row12.find_last_not_of(' ') + 1);
  EXPECT_EQ(row12, "ERROR HAS OCCURED, THE CURRENT ERROR CODE= 11");
  EXPECT_EQ(s.state.driverName, "NEW");
}

}  // namespace
}  // namespace korvane::testing
