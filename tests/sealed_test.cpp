// The sealed design as a user meets it: driver and target questions, the volume search, and the
// result screen as the hub of a typed volume, the curve and the printed report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "design/design.h"
#include "state/failure.h"
#include "support/printer_lines.h"
#include "support/screen_rows.h"
#include "support/session.h"

namespace korvane::testing {
namespace {

// The 24 blanks are part of the expected row: a trimmed row keeps its leading spaces, so this also
// fixes the heading's column.
const std::string kHeading = std::string(24, ' ') + "SEALED ENCLOSURE DESIGN";

// The worked driver and target: Q SUB TS 0.35, V SUB AS 2, resonance 30 Hz, Q SUB TC 0.707.
constexpr const char* kWorked = "TEST\n0.35\n2\n30\n0.707\n";

// Gives no value when the dialogue returns normally and the failure code otherwise. Tests that
// look just at the screen, the state or the printed text ignore the result.
std::optional<std::int16_t> runSealed(Session& s) {
  return s.run(sealedDesign);
}

const std::string kWorkedReport = sealedWorkedReport("TEST");

// The script stops before the target is answered, which freezes the screen at the open question on
// row 18. Each question and its reply take two rows, so the driver's questions fall on rows 7, 9,
// 11 and 13.
TEST(Sealed, QuestionsStandOnTheirRows) {
  Session s("TEST\n0.35\n2\n30\n");
  runSealed(s);
  EXPECT_TRUE(rowsAre(s, {{3, kHeading},
                          {7, "ENTER DRIVER NAME (DEFAULT IS )"},
                          {8, "? TEST"},
                          {9, "ENTER Q SUB TS (DEFAULT IS 0.0000)"},
                          {11, "ENTER V SUB AS (DEFAULT IS  0.00)"},
                          {13, "ENTER FREE AIR RESONANCE (DEFAULT IS  0.00 HERTZ)"},
                          {14, "? 30"},
                          {15, "*** ENCLOSURE VOLUME IS SET AUTOMATICALLY (.05-99 CU. FT.) ***"},
                          {16, ""},
                          {17, "ENTER DESIRED Q SUB TC VALUE (0.5-1.5 ALLOWED)"},
                          {18, "?"}}));
  EXPECT_EQ(s.state.designKind, "");  // the sealed design leaves it alone
}

// The first Enter accepts the stored name. The second accepts a default of zero, which is no
// usable Q, so the question returns two rows lower instead of the dialogue moving on.
TEST(Sealed, ZeroAnswersWithZeroDefaultsAskAgainAndAnEmptyNameKeepsTheName) {
  Session s("\n\n0.35\n");
  s.state.driverName = "WOOFER";
  runSealed(s);
  EXPECT_TRUE(rowsAre(s, {{7, "ENTER DRIVER NAME (DEFAULT IS WOOFER)"},
                          {9, "ENTER Q SUB TS (DEFAULT IS 0.0000)"},
                          {10, "?"},
                          {11, "ENTER Q SUB TS (DEFAULT IS 0.0000)"},
                          {12, "? 0.35"},
                          {13, "ENTER V SUB AS (DEFAULT IS  0.00)"}}));
  EXPECT_EQ(s.state.driverName, "WOOFER");
}

// Each refusal costs two rows, so the questions stand on rows 17, 19, 21 and 23, and the last
// reply is awaited on row 24, the bottom of the text screen. An empty reply is refused like a
// number out of range.
TEST(Sealed, TargetsOutsideHalfToOneAndAHalfAreRefusedSilently) {
  Session s("TEST\n0.35\n2\n30\n0.49\n1.51\n\n");
  runSealed(s);
  for (int row : {17, 19, 21, 23}) {
    EXPECT_EQ(s.trimmedRow(row), "ENTER DESIRED Q SUB TC VALUE (0.5-1.5 ALLOWED)") << row;
  }
  EXPECT_TRUE(rowsAre(s, {{18, "? 0.49"}, {20, "? 1.51"}, {22, "?"}, {24, "?"}}));
  // A fourth refusal scrolls the screen by two rows; the star line is not repeated.
  Session more("TEST\n0.35\n2\n30\n0.49\n1.51\n\nabc\n");
  runSealed(more);
  // The star line moves from row 15 to row 13, and the refused reply from row 24 to row 22.
  EXPECT_TRUE(rowsAre(more, {{13, "*** ENCLOSURE VOLUME IS SET AUTOMATICALLY (.05-99 CU. FT.) ***"},
                             {22, "? abc"},
                             {23, "ENTER DESIRED Q SUB TC VALUE (0.5-1.5 ALLOWED)"},
                             {24, "?"}}));
}

// Acceptance shows as the result screen: its first question stands on row 18, where a refused
// target would have left the reply.
TEST(Sealed, TheBoundsOfTheTargetAreAccepted) {
  for (const char* target : {"0.5", "1.5"}) {
    SCOPED_TRACE(target);
    Session s(std::string("TEST\n0.35\n2\n30\n") + target + "\n");
    runSealed(s);
    EXPECT_EQ(s.trimmedRow(3), kHeading);
    EXPECT_EQ(s.trimmedRow(18), "DO YOU WISH TO CHANGE THE ENCLOSURE VOLUME? (Y/N)");
  }
}

// Each of the three questions takes a single key without Enter, and the key is not echoed, so
// "nnn" answers them all and ends the dialogue. A script that has not run out proves that no
// fourth key was asked for.
TEST(Sealed, WorkedExampleEndsTheSearchAtPointSixFive) {
  Session s(std::string(kWorked) + "nnn");
  EXPECT_EQ(runSealed(s), std::nullopt);
  EXPECT_FALSE(s.scriptEnded());
  EXPECT_TRUE(rowsAre(s, {{3, kHeading},
                          {6, ""},
                          {7, "Q SUB TS= 0.3500"},
                          {8, "V SUB AS=  2.00 CUBIC FEET"},
                          {9, "FREE AIR RESONANCE= 30.00 HERTZ"},
                          {10, ""},
                          {11, "ENCLOSURE VOLUME=  0.6500 CUBIC FEET"},
                          {12, "SYSTEM CUTOFF FREQUENCY (THREE dB DOWN)=  60.61 HERTZ"},
                          {13, "Q SUB TC= 0.7067 (AIM FOR BETWEEN 0.7 AND 1.0)"},
                          {14, "ALPHA=  3.0769 (TYPICALLY BETWEEN 3.0 AND 10)"},
                          {15, ""},
                          {16, ""},
                          {17, ""},
                          {18, "DO YOU WISH TO CHANGE THE ENCLOSURE VOLUME? (Y/N)"},
                          {19, "DO YOU WISH TO DRAW THE RESPONSE CURVE? (Y/N)"},
                          {20, "DO YOU WANT THIS DATA SENT TO THE PRINTER? (Y/N)"},
                          {21, ""}}));
  EXPECT_NEAR(s.state.boxVolume, 0.65, 1e-9);
  EXPECT_EQ(s.state.keyPress, "n");
  EXPECT_EQ(s.printed(), "");
}

// With qts 0.5 a target of 0.5 can only be approached. The dialogue does not report this as a
// failure but shows the last candidate and its qtc of 0.5025.
TEST(Sealed, AnUnreachableTargetEndsOnTheCandidateAfterNinetyNine) {
  Session s("TEST\n0.5\n1\n30\n0.5\nnnn");
  runSealed(s);
  EXPECT_EQ(s.trimmedRow(11), "ENCLOSURE VOLUME= 99.0500 CUBIC FEET");
  EXPECT_EQ(s.trimmedRow(13), "Q SUB TC= 0.5025 (AIM FOR BETWEEN 0.7 AND 1.0)");
}

// At 0.05 cubic feet alpha is 0.01 / 0.05 = 0.2 and qtc about 0.11, already below the target, so
// the search stops at its first step.
TEST(Sealed, ADriverAlreadyAtTheTargetGetsTheSmallestCandidate) {
  Session s("TEST\n0.1\n0.01\n30\n0.5\nnnn");
  runSealed(s);
  EXPECT_EQ(s.trimmedRow(11), "ENCLOSURE VOLUME=  0.0500 CUBIC FEET");
}

// After "y" the replies 0, -1 and an empty line are refused and 150 is taken. The upper limit of
// the search does not apply to a typed volume. The number field holds two digits before the point,
// so 150 is shown with a leading percent sign.
TEST(Sealed, ANewVolumeRedrawsTheResultAndAsksTheQuestionsAgain) {
  Session s(std::string(kWorked) + "y0\n-1\n\n150\nnnn");
  EXPECT_EQ(runSealed(s), std::nullopt);
  EXPECT_TRUE(rowsAre(s, {{3, kHeading},
                          {11, "ENCLOSURE VOLUME= %150  CUBIC FEET"},
                          {14, "ALPHA=  0.0133 (TYPICALLY BETWEEN 3.0 AND 10)"},
                          {18, "DO YOU WISH TO CHANGE THE ENCLOSURE VOLUME? (Y/N)"},
                          {20, "DO YOU WANT THIS DATA SENT TO THE PRINTER? (Y/N)"}}));
  EXPECT_DOUBLE_EQ(s.state.boxVolume, 150);

  // The second session ends before a valid volume is given, which keeps the refused replies on the
  // screen. The reply follows the prompt on its own row, so a refusal costs one row here. Of the
  // two bare prompts, the first took the empty reply and the second is still waiting.
  Session refusals(std::string(kWorked) + "y0\n-1\n\n");
  runSealed(refusals);
  const std::string prompt = "ENTER THE NEW ENCLOSURE VOLUME IN CUBIC FEET? ";
  EXPECT_TRUE(rowsAre(refusals, 19,
                      {
                          prompt + "0",
                          prompt + "-1",
                          "ENTER THE NEW ENCLOSURE VOLUME IN CUBIC FEET?",
                          "ENTER THE NEW ENCLOSURE VOLUME IN CUBIC FEET?",
                      }));
}

// The search is not run again after a typed volume: at 2 cubic feet alpha is 2 / 2 = 1 and qtc is
// 0.35 times the root of 2, or 0.4950, well under the target of 0.707.
TEST(Sealed, TheVolumeWorksFromTheTypedValueNotTheTarget) {
  Session s(std::string(kWorked) + "y2\nnnn");
  runSealed(s);
  EXPECT_TRUE(rowsAre(s, 11,
                      {
                          "ENCLOSURE VOLUME=  2.0000 CUBIC FEET",
                          "SYSTEM CUTOFF FREQUENCY (THREE dB DOWN)=  66.87 HERTZ",
                          "Q SUB TC= 0.4950 (AIM FOR BETWEEN 0.7 AND 1.0)",
                          "ALPHA=  1.0000 (TYPICALLY BETWEEN 3.0 AND 10)",
                      }));
}

// The design kind is set by hand because the sealed design does not set it, and the graph adds the
// tuning figure for "PORTED".
TEST(Sealed, TheCurveShowsTheVolumeWithoutTuningThenTheResultReturns) {
  Session drawn(std::string(kWorked) + "ny");
  drawn.state.designKind = "NULL";
  runSealed(drawn);
  EXPECT_TRUE(drawn.scriptEnded());  // the graph waits for its key
  EXPECT_EQ(drawn.trimmedRow(1), std::string(9, ' ') + "TEST");
  EXPECT_EQ(drawn.trimmedRow(23), std::string(9, ' ') + "VB= 0.65 FT^3");
  // The second-order response of the box found: fc 60.574 Hz, qtc 0.70670.
  const double x = 60 / 60.5741757619;
  const double level = 20 * std::log10(x * x / std::hypot(x * x - 1, x / 0.7066987172));
  EXPECT_NEAR(drawn.state.responseDb[60], level, 1e-6);

  // The space is the key that ends the graph's wait; the three "n" keys after it answer the
  // redrawn result screen.
  Session back(std::string(kWorked) + "ny nnn");
  back.state.designKind = "NULL";
  EXPECT_EQ(runSealed(back), std::nullopt);
  EXPECT_TRUE(rowsAre(back, {{3, kHeading},
                             {11, "ENCLOSURE VOLUME=  0.6500 CUBIC FEET"},
                             {20, "DO YOU WANT THIS DATA SENT TO THE PRINTER? (Y/N)"}}));
  EXPECT_EQ(back.state.designKind, "NULL");
}

// The keys fall into two rounds: "nny" declines the volume and the curve and asks for the report,
// and "nnn" answers the same questions when the result screen comes back.
TEST(Sealed, ThePrintedReportLeadsBackToTheResult) {
  Session s(std::string(kWorked) + "nnynnn");
  EXPECT_EQ(runSealed(s), std::nullopt);
  EXPECT_FALSE(s.scriptEnded());
  EXPECT_EQ(s.printed(), kWorkedReport);
  EXPECT_EQ(s.trimmedRow(18), "DO YOU WISH TO CHANGE THE ENCLOSURE VOLUME? (Y/N)");
}

// Lower-case "y" is covered by the tests above. The keys here include one that is no character at
// all, <F1>, and Enter, which must not count as consent. After "Y" the script runs out at the
// returned result screen, so the return value is not checked.
TEST(Sealed, OnlyYAndLowerYAnswerYes) {
  for (const char* key : {"N", "<Enter>", "<F1>", "Y"}) {
    SCOPED_TRACE(key);
    Session s(std::string(kWorked) + "nn" + key);
    runSealed(s);
    EXPECT_EQ(s.printed(), std::string(key) == "Y" ? kWorkedReport : "");
  }
}

// The fault position counts bytes from 1, so a fault at byte n leaves n - 1 bytes printed: none
// for the first position, and all but the last byte for the third. Even a fault on the final byte
// ends the dialogue.
TEST(Sealed, PrinterFaultInTheReportEndsTheDialogueWithTheLinesSentSoFar) {
  for (const std::uint64_t atByte :
       {std::uint64_t{1}, std::uint64_t{90}, std::uint64_t{kWorkedReport.size()}}) {
    SCOPED_TRACE(atByte);
    MemoryPrinter printer;
    printer.fault = PrinterStatus::kTimeout;
    printer.faultAt = atByte;
    Session s(std::string(kWorked) + "nny", printer);
    EXPECT_EQ(runSealed(s), kPrinterTimeout);
    EXPECT_EQ(s.printed(), kWorkedReport.substr(0, atByte - 1));
    EXPECT_NEAR(s.state.boxVolume, 0.65, 1e-9);
    // The printer failure leaves the row below the last question blank.
    EXPECT_EQ(s.trimmedRow(21), "");
  }
}

// The screen and the report format the same value with different widths: 12 fits the screen's
// field, but the report's has room for one digit before the point and prints it with a percent
// sign. The line breaks in the searched text pin the whole printed line.
TEST(Sealed, VasOfTenOrMoreOverflowsThePrintedMaskOnly) {
  Session s("TEST\n0.35\n12\n30\n0.707\nnnynnn");
  runSealed(s);
  EXPECT_EQ(s.trimmedRow(8), "V SUB AS= 12.00 CUBIC FEET");
  EXPECT_NE(s.printed().find("\r\nV SUB AS= %12  CUBIC FEET\r\n"), std::string::npos);
}

// The question refuses zero but lets a negative value through, so the failure first appears in the
// search, where 1 - 2 / 0.05 = -39 stands under the root. The failure code becomes the result of
// the whole dialogue.
TEST(Sealed, NegativeVasThatMakesTheRootNegativeEndsTheDialogue) {
  Session s("TEST\n0.35\n-2\n30\n0.707\n");
  EXPECT_EQ(runSealed(s), kInvalidOperation);
  EXPECT_NEAR(s.state.boxVolume, 0.05, 1e-12);  // the first candidate was stored
  EXPECT_DOUBLE_EQ(s.state.vas, -2);
}

}  // namespace
}  // namespace korvane::testing
