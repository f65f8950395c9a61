// The optimum vented design as a user meets it: prompts and their defaults, the optimum and the
// volume changes on the results screen, the printed report, printer faults and the curve.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "design/design.h"
#include "state/failure.h"
#include "support/printer_lines.h"
#include "support/screen_log.h"
#include "support/screen_rows.h"
#include "support/session.h"

namespace korvane::testing {
namespace {

// Plays scripted keys through optimumVentedDesign and checks the screen rows, the session state,
// the printed bytes and the returned code. A script follows the dialogue: name, Q SUB TS, V SUB AS
// and resonance, each ended by a line feed, then single keys for the volume change, the printer
// and the curve. A y to the first of these asks for a volume and then puts the question again. A
// script that stops early leaves the screen at the question still waiting, which several tests use
// to look at a prompt.
const std::string kHeadingIndent(24, ' ');

// The worked driver: name, Q SUB TS 0.4, V SUB AS 2 cubic feet, resonance 30 Hz.
constexpr const char* kDriver = "TEST\n0.4\n2\n30\n";

// Gives an empty optional when the dialogue runs to its end and the failure code when a fault ends
// it. Tests whose script runs out early ignore the result and look at the screen or state instead.
std::optional<std::int16_t> runOptimum(Session& s) {
  return s.run(optimumVentedDesign);
}

TEST(OptimumVented, FreshRunShowsEmptyNameAndZeroDefaults) {
  Session s("");
  runOptimum(s);
  EXPECT_TRUE(rowsAre(s, {{3, kHeadingIndent + "OPTIMUM VENTED ENCLOSURE DESIGN"},
                          {7, "ENTER DRIVER NAME (DEFAULT IS )"},
                          {8, "?"}}));
  EXPECT_EQ(s.state.designKind, "PORTED");
}

// The first line feed answers the name. Then an empty line, 0 and abc are refused in turn, as
// there is no nonzero default to fall back on, and 0.4 is taken. Each asking uses two rows, hence
// the question on rows 9, 11, 13 and 15.
TEST(OptimumVented, ZeroOrEmptyAnswerWithZeroDefaultAsksAgain) {
  Session s("\n\n0\nabc\n0.4\n");
  runOptimum(s);
  EXPECT_EQ(s.trimmedRow(7), "ENTER DRIVER NAME (DEFAULT IS )");
  EXPECT_EQ(s.trimmedRow(8), "?");
  for (int row : {9, 11, 13, 15}) {
    EXPECT_EQ(s.trimmedRow(row), "ENTER Q SUB TS (DEFAULT IS 0.0000)") << row;
  }
  EXPECT_TRUE(rowsAre(s, {{10, "?"},
                          {12, "? 0"},
                          {14, "? abc"},
                          {16, "? 0.4"},
                          {17, "ENTER V SUB AS (DEFAULT IS  0.00 CUBIC FEET)"}}));
  EXPECT_EQ(s.state.driverName, "");
  EXPECT_DOUBLE_EQ(s.state.qts, 0.4);
}

// The answers alternate between empty and 0 to show that both take the default. The last 0 has no
// line feed, so the resonance question is still open; its default is checked because it was
// already set on entry.
TEST(OptimumVented, PromptsOfferTheCurrentDriverAndEmptyOrZeroTakesIt) {
  Session s("\n0\n\n0");  // the last answer is still being typed
  s.state.driverName = "WOOFER";
  s.state.qts = 0.35;
  s.state.vas = 4.2;
  s.state.fs = 32.5;
  runOptimum(s);
  EXPECT_TRUE(rowsAre(s, {{7, "ENTER DRIVER NAME (DEFAULT IS WOOFER)"},
                          {9, "ENTER Q SUB TS (DEFAULT IS 0.3500)"},
                          {11, "ENTER V SUB AS (DEFAULT IS  4.20 CUBIC FEET)"},
                          {13, "ENTER FREE AIR RESONANCE (DEFAULT IS 32.50 HERTZ)"},
                          {14, "? 0"}}));
  EXPECT_EQ(s.state.driverName, "WOOFER");
  EXPECT_DOUBLE_EQ(s.state.qts, 0.35);
  EXPECT_DOUBLE_EQ(s.state.vas, 4.2);
  EXPECT_EQ(s.state.defaultName, "WOOFER");
  EXPECT_DOUBLE_EQ(s.state.defaultFs, 32.5);
}

// The question takes 30 columns up to the name, and 30 + 60 is more than 80, so the whole name
// moves to the next row instead of being split. The later rows shift down by one.
TEST(OptimumVented, ALongNameDefaultStartsOnTheRowBelowItsQuestion) {
  Session s("\n");
  s.state.driverName = std::string(60, 'A');
  runOptimum(s);
  EXPECT_TRUE(rowsAre(s, 7,
                      {
                          "ENTER DRIVER NAME (DEFAULT IS",
                          std::string(60, 'A') + ")",
                          "?",
                          "ENTER Q SUB TS (DEFAULT IS 0.0000)",
                      }));
  EXPECT_EQ(s.state.driverName, std::string(60, 'A'));
}

// The rows are listed in sequence from row 3. Three n answers decline all three questions, and
// scriptEnded being false shows that no fourth key was asked for.
TEST(OptimumVented, WorkedDriverGivesTheOptimumOnTheResultsScreen) {
  Session s(std::string(kDriver) + "nnn");
  EXPECT_EQ(runOptimum(s), std::nullopt);
  EXPECT_FALSE(s.scriptEnded());
  EXPECT_TRUE(rowsAre(s, 3,
                      {
                          kHeadingIndent + "OPTIMUM ALIGNMENT",
                          "",
                          "",
                          "Q SUB TS= 0.4000",
                          "V SUB AS=  2.00 CUBIC FEET",
                          "FREE AIR RESONANCE= 30.00 HERTZ",
                          "",
                          "VOLUME OF ENCLOSURE=  1.9447 CUBIC FEET",
                          "TUNE ENCLOSURE RESONANCE TO 30.37 HERTZ",
                          "SYSTEM CUTOFF (THREE dB DOWN)=  30.30 HERTZ",
                          "",
                          "PEAK OR DIP IN THE RESPONSE=  +0.07 dB",
                          "",
                          "",
                          "DO YOU WISH TO CHANGE THE ENCLOSURE VOLUME? (Y/N)",
                          "DO YOU WANT THIS DATA SENT TO THE PRINTER? (Y/N)",
                          "DO YOU WISH TO DRAW THE RESPONSE CURVE? (Y/N)",
                          "",
                      }));
  // The screen rounds these to 1.9447 and 30.37, so the state is compared more closely to catch
  // errors the masks would hide.
  EXPECT_NEAR(s.state.boxVolume, 1.9447239, 1e-6);
  EXPECT_NEAR(s.state.boxTuning, 30.3663752, 1e-6);
  EXPECT_EQ(s.state.designKind, "PORTED");
  EXPECT_EQ(s.printed(), "");
}

// After y and the volume 1, the question returns and needs its own n; the second n declines the
// printer. The script then runs out at the curve question.
TEST(OptimumVented, AVolumeChangeRebuildsTheScreenFromTheTypedVolume) {
  Session s(std::string(kDriver) + "y1\nnn");
  runOptimum(s);
  EXPECT_TRUE(rowsAre(s, {{3, kHeadingIndent + "OPTIMUM ALIGNMENT"},
                          {10, "VOLUME OF ENCLOSURE=  1.0000 CUBIC FEET"},
                          {11, "TUNE ENCLOSURE RESONANCE TO 37.19 HERTZ"},
                          {12, "SYSTEM CUTOFF (THREE dB DOWN)=  40.70 HERTZ"},
                          {14, "PEAK OR DIP IN THE RESPONSE=  +1.81 dB"},
                          {17, "DO YOU WISH TO CHANGE THE ENCLOSURE VOLUME? (Y/N)"},
                          {18, "DO YOU WANT THIS DATA SENT TO THE PRINTER? (Y/N)"}}));
  EXPECT_DOUBLE_EQ(s.state.boxVolume, 1);
  EXPECT_NEAR(s.state.boxTuning, 37.1912310, 1e-6);
  EXPECT_DOUBLE_EQ(s.state.defaultQts, 0);  // taken once, on entry
}

// If the second change built on the results for 0.5, or left text from the first prompt behind,
// one of the 25 rows would differ from the run that goes straight to 1.
TEST(OptimumVented, RepeatedChangesEachWorkFromTheDriverValues) {
  Session twice(std::string(kDriver) + "y0.5\ny1\nnn");
  runOptimum(twice);
  Session once(std::string(kDriver) + "y1\nnn");
  runOptimum(once);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(twice.row(row), once.row(row)) << row;
}

// The final empty answer overwrites the -1 with 0. The calculated optimum is therefore gone from
// boxVolume as soon as the first answer is entered, even if that answer is refused.
TEST(OptimumVented, NewVolumeOfZeroOrLessOrEmptyAsksAgainWithoutAMessage) {
  Session s(std::string(kDriver) + "y0\n-1\n\n");
  runOptimum(s);
  const std::string prompt = "ENTER THE NEW ENCLOSURE VOLUME IN CUBIC FEET? ";
  EXPECT_TRUE(rowsAre(s, 17,
                      {
                          "DO YOU WISH TO CHANGE THE ENCLOSURE VOLUME? (Y/N)",
                          prompt + "0",
                          prompt + "-1",
                          "ENTER THE NEW ENCLOSURE VOLUME IN CUBIC FEET?",
                          "ENTER THE NEW ENCLOSURE VOLUME IN CUBIC FEET?",
                      }));
  EXPECT_DOUBLE_EQ(s.state.boxVolume, 0);  // each answer is stored as it is typed
}

// Row 18 shows which way the key went: yes opens the volume prompt there, and no puts the printer
// question there.
TEST(OptimumVented, OnlyYAndLowerYAnswerYes) {
  struct Case {
    const char* key;
    bool yes;
  } cases[] = {{"Y", true},        {"y", true},     {"N", false},      {"n", false},
               {"<Enter>", false}, {"<F1>", false}, {"<Left>", false}, {"j", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Session s(std::string(kDriver) + c.key);
    runOptimum(s);
    EXPECT_EQ(s.trimmedRow(18), c.yes ? "ENTER THE NEW ENCLOSURE VOLUME IN CUBIC FEET?"
                                      : "DO YOU WANT THIS DATA SENT TO THE PRINTER? (Y/N)");
  }
}

// The wording differs from the results screen; V SUB AS, for one, has no unit here. The fault
// tests cut this text at byte positions, so it must match the printed report byte for byte.
const std::string kOptimumReport = printerLines({
    "VENTED ENCLOSURE DESIGN FOR TEST",
    "",
    "Q SUB TS= 0.4000",
    "V SUB AS=  2.00",
    "FREE AIR RESONANCE= 30.00 HERTZ",
    "ENCLOSURE VOLUME=  1.9447 CUBIC FEET",
    "TUNE ENCLOSURE FOR RESONANCE AT 30.37 HERTZ",
    "SYSTEM CUTOFF (THREE dB DOWN)=  30.30 HERTZ",
    "PEAK OR DIP IN THE RESPONSE=  +0.07 dB",
    "",
    "",
    "",
});

TEST(OptimumVented, ReportPrintsTheOptimumThroughItsOwnMasks) {
  Session s(std::string(kDriver) + "nyn");
  EXPECT_EQ(runOptimum(s), std::nullopt);
  EXPECT_EQ(s.printed(), kOptimumReport);
  // answer still holds the y given to the printer question, although an n to the curve question
  // came after it.
  EXPECT_EQ(s.state.answer, "y");
  EXPECT_EQ(s.state.keyPress, "n");
  EXPECT_EQ(s.con().printerColumn(), 0);
}

// The capital Y also shows that the printer question takes either case.
TEST(OptimumVented, ReportAfterAVolumeChangePrintsTheLastVolumeTried) {
  Session s(std::string(kDriver) + "y1\nnYn");
  runOptimum(s);
  EXPECT_EQ(s.printed(), optimumChangedReport("TEST"));
}

TEST(OptimumVented, PrinterFaultInTheReportEndsTheDialogueWithTheLinesSentSoFar) {
  struct Case {
    PrinterStatus fault;
    std::int16_t code;
    std::uint64_t atByte;
  } cases[] = {{PrinterStatus::kPaperOut, kPrinterOutOfPaper, 60},
               {PrinterStatus::kIoError, kDeviceIoError, 1},
               {PrinterStatus::kTimeout, kPrinterTimeout, kOptimumReport.size()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atByte);
    MemoryPrinter printer;
    printer.fault = c.fault;
    printer.faultAt = c.atByte;
    Session s(std::string(kDriver) + "nyy", printer);
    EXPECT_EQ(runOptimum(s), c.code);
    // faultAt counts from 1 and the failing byte is not printed, so a fault at byte 60 leaves 59
    // bytes. The last case fails on the final byte of the report. The script's second y would open
    // the curve if the dialogue went on.
    EXPECT_EQ(s.printed(), kOptimumReport.substr(0, c.atByte - 1));
    EXPECT_EQ(s.trimmedRow(19), "");  // the curve question is not asked
    EXPECT_NEAR(s.state.boxVolume, 1.9447239, 1e-6);
    EXPECT_EQ(s.state.designKind, "PORTED");
  }
}

// This runs the whole program: the blank leaves the title and 2 picks this design from the menu.
// The menu later replaces the message, so the message is looked up in the recorded screens and the
// menu on the current one. The recorded rows count from 0, so screen[17] is row 18.
TEST(OptimumVented, PrinterOutOfPaperIsReportedBelowTheQuestionThenTheMenuReturns) {
  MemoryPrinter printer;
  printer.fault = PrinterStatus::kPaperOut;
  printer.faultAt = 100;
  Session s(std::string(" 2") + kDriver + "ny", printer);
  s.runProgram();
  const std::vector<std::string> screen = firstScreenAt(s.screens(), "--- pause 4");
  // The size is asserted first because the lines below index the vector directly.
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(screen[17], "DO YOU WANT THIS DATA SENT TO THE PRINTER? (Y/N)");
  EXPECT_EQ(screen[18], "PRINTER OUT OF PAPER OR NOT TURNED ON");
  EXPECT_EQ(s.trimmedRow(10), std::string(19, ' ') + "1. CALCULATE DRIVER PARAMETERS");
  EXPECT_EQ(s.state.driverName, "TEST");
  EXPECT_EQ(s.printed(), kOptimumReport.substr(0, 99));
}

TEST(OptimumVented, CurveIsDrawnOnRequestAndTheGraphWaitsForAKey) {
  Session s(std::string(kDriver) + "nny");
  runOptimum(s);
  EXPECT_TRUE(s.scriptEnded());  // the graph is waiting for its key
  EXPECT_NEAR(s.state.responseDb[20], -14.61, 0.005);
  EXPECT_NEAR(s.state.responseDb[40], -0.27, 0.005);
  EXPECT_EQ(s.trimmedRow(1), std::string(9, ' ') + "TEST");
  EXPECT_EQ(s.trimmedRow(23),
            std::string(9, ' ') + "VB= 1.94 FT^3" + std::string(33, ' ') + "FB=30.4 HZ.");

  // The same script with one more key: the blank releases the graph, and the design ends normally.
  Session done(std::string(kDriver) + "nny ");
  EXPECT_EQ(runOptimum(done), std::nullopt);
  EXPECT_FALSE(done.scriptEnded());
}

TEST(OptimumVented, DecliningTheCurveLeavesTheResponseTableAsItWas) {
  Session s(std::string(kDriver) + "nnn");
  // 7.5 is a marker. Drawing the curve would replace it, as entry 20 becomes -14.61 for this
  // driver.
  s.state.responseDb[20] = 7.5;
  runOptimum(s);
  EXPECT_EQ(s.state.responseDb[20], 7.5);
}

// The prompt refuses only zero, so -0.4 is stored and the remaining questions are still asked. The
// failure comes in the calculation, and the marker 3 in boxVolume shows that no result was written
// before it.
TEST(OptimumVented, NegativeQtsEndsTheDialogueWithAnInvalidOperation) {
  Session s("TEST\n-0.4\n2\n30\n");
  s.state.boxVolume = 3;
  EXPECT_EQ(runOptimum(s), kInvalidOperation);
  EXPECT_DOUBLE_EQ(s.state.qts, -0.4);
  EXPECT_DOUBLE_EQ(s.state.fs, 30);
  EXPECT_DOUBLE_EQ(s.state.boxVolume, 3);  // the first formula failed
  EXPECT_EQ(s.state.designKind, "PORTED");
}

// With the volume set to 1, the tuning, cutoff and peak equal those for a V SUB AS of +2, so the
// sign has no effect there. The optimum volume does carry it: 1.9447 becomes -1.9447.
TEST(OptimumVented, NegativeVasIsTakenAsTypedAndItsPowersUseTheMagnitude) {
  Session s("TEST\n0.4\n-2\n30\ny1\nnn");
  EXPECT_EQ(runOptimum(s), std::nullopt);
  EXPECT_TRUE(rowsAre(s, {{7, "V SUB AS= -2.00 CUBIC FEET"},
                          {10, "VOLUME OF ENCLOSURE=  1.0000 CUBIC FEET"},
                          {11, "TUNE ENCLOSURE RESONANCE TO 37.19 HERTZ"},
                          {12, "SYSTEM CUTOFF (THREE dB DOWN)=  40.70 HERTZ"},
                          {14, "PEAK OR DIP IN THE RESPONSE=  +1.81 dB"}}));

  Session optimum("TEST\n0.4\n-2\n30\nnnn");
  runOptimum(optimum);
  EXPECT_EQ(optimum.trimmedRow(10), "VOLUME OF ENCLOSURE= -1.9447 CUBIC FEET");
}

// 120 needs three integer positions and the mask has two. The tuning, four times that of the 30 Hz
// driver, overflows as well and shows all 16 digits instead of two decimals.
TEST(OptimumVented, ValuesTooWideForTheirMasksShowInTheOverflowForm) {
  Session s("TEST\n0.4\n2\n120\nnyn");
  runOptimum(s);
  EXPECT_EQ(s.trimmedRow(8), "FREE AIR RESONANCE= %120  HERTZ");
  EXPECT_EQ(s.trimmedRow(11), "TUNE ENCLOSURE RESONANCE TO %121.4655007087272  HERTZ");
  // The CR LF on both sides makes this match a whole printed line.
  EXPECT_NE(s.printed().find("\r\nFREE AIR RESONANCE= %120  HERTZ\r\n"), std::string::npos);
}

}  // namespace
}  // namespace korvane::testing
