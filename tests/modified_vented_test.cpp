// The modified vented design as a user meets it: six prompts with defaults carried from earlier
// designs, the curve on every pass, and the closing choice of repeat, print or menu.
#include <gtest/gtest.h>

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

// One pass of answers: name, Q SUB TS, V SUB AS, resonance, volume, tuning; then the graph's key.
constexpr const char* kPass = "TEST\n0.4\n2\n30\n1.5\n35\n ";

// The result is empty when the dialogue goes back to the menu and holds an error code when a
// failure ended it, such as the printer running out of paper.
std::optional<std::int16_t> runModified(Session& s) {
  return s.run(modifiedVentedDesign);
}

const std::string kReport = printerLines({
    "MODIFIED VENTED ENCLOSURE DESIGN FOR TEST",
    "",
    "Q SUB TS= 0.4000",
    "V SUB AS= 2.0000",
    "FREE AIR RESONANCE= 30.00 HERTZ",
    "ENCLOSURE VOLUME=  1.5000 CUBIC FEET",
    "TUNE ENCLOSURE FOR RESONANCE AT 35.00 HERTZ",
});

TEST(ModifiedVented, PromptsStandOnTheirRowsWithTheirMasks) {
  Session s("TEST\n0.4\n2\n30\n1.5\n");
  // The default is set before the run because the prompt shows the value already in the state. The
  // script stops short of a tuning answer, leaving the prompts on the screen to be read.
  s.state.boxTuning = 31;
  runModified(s);
  EXPECT_TRUE(rowsAre(s, {{3, std::string(24, ' ') + "MODIFIED PORTED ENCLOSURE SYSTEM"},
                          {7, "ENTER DRIVER NAME (DEFAULT IS )"},
                          {8, "? TEST"},
                          {9, "ENTER Q SUB TS (DEFAULT IS 0.0000)"},
                          {11, "ENTER V SUB AS (DEFAULT IS  0.00)"},
                          {13, "ENTER FREE AIR RESONANCE (DEFAULT IS  0.00 HERTZ)"}}));
  EXPECT_EQ(s.trimmedRow(15),
            "ENTER ENCLOSURE VOLUME IN CUBIC FEET (DEFAULT IS  0.0000 CUBIC FEET)");
  EXPECT_TRUE(rowsAre(s, 16,
                      {
                          "? 1.5",
                          "ENTER ENCLOSURE TUNING (DEFAULT IS 31.00 HERTZ)",
                          "?",
                      }));
  EXPECT_EQ(s.state.designKind, "PORTED");
  EXPECT_DOUBLE_EQ(s.state.boxVolume, 1.5);
}

// An empty name is accepted and asked once, whereas a number whose default is zero is asked again
// after a bare Enter. Each question and its answer take two rows, so the tuning prompt would stand
// on rows 25 and 26; after the scroll it is on 23 and 24, and the heading has moved from row 3 to
// row 1.
TEST(ModifiedVented, EveryPromptWithAZeroDefaultRepeatsUntilANonZeroAnswer) {
  Session s("\n\n0.4\n\n2\n\n30\n\n1.5\n");
  runModified(s);
  EXPECT_TRUE(rowsAre(s, {{1, std::string(24, ' ') + "MODIFIED PORTED ENCLOSURE SYSTEM"},
                          {5, "ENTER DRIVER NAME (DEFAULT IS )"},
                          {7, "ENTER Q SUB TS (DEFAULT IS 0.0000)"},
                          {8, "?"},
                          {9, "ENTER Q SUB TS (DEFAULT IS 0.0000)"},
                          {10, "? 0.4"},
                          {11, "ENTER V SUB AS (DEFAULT IS  0.00)"},
                          {13, "ENTER V SUB AS (DEFAULT IS  0.00)"},
                          {17, "ENTER FREE AIR RESONANCE (DEFAULT IS  0.00 HERTZ)"}}));
  EXPECT_EQ(s.trimmedRow(19),
            "ENTER ENCLOSURE VOLUME IN CUBIC FEET (DEFAULT IS  0.0000 CUBIC FEET)");
  EXPECT_EQ(s.trimmedRow(20), "?");
  EXPECT_EQ(s.trimmedRow(22), "? 1.5");
  // The tuning prompt passed the last row, so the screen scrolled by two rows.
  EXPECT_EQ(s.trimmedRow(23), "ENTER ENCLOSURE TUNING (DEFAULT IS  0.00 HERTZ)");
  EXPECT_EQ(s.trimmedRow(24), "?");
}

TEST(ModifiedVented, AfterTheOptimumDesignEnterThroughThePromptsDrawsTheOptimum) {
  // The first design uses the answers up to the three n's. Then six Enters accept the name and
  // five numbers, the space leaves the graph, and x returns to the menu. Both runs share one
  // script and one state, which is how the optimum values become defaults.
  Session s("TEST\n0.4\n2\n30\nnnn\n\n\n\n\n\n x");
  s.run(optimumVentedDesign);
  EXPECT_EQ(runModified(s), std::nullopt);
  EXPECT_NEAR(s.state.boxVolume, 1.9447239, 1e-6);
  EXPECT_NEAR(s.state.boxTuning, 30.3663752, 1e-6);
  EXPECT_NEAR(s.state.responseDb[20], -14.61, 0.005);
  EXPECT_NEAR(s.state.responseDb[30], -2.87, 0.005);
  EXPECT_NEAR(s.state.responseDb[200], -0.01, 0.005);

  // The graph replaces the prompts on the screen, so a second session stops at the tuning prompt
  // to read the defaults.
  Session prompts("TEST\n0.4\n2\n30\nnnn\n\n\n\n\n");
  prompts.run(optimumVentedDesign);
  runModified(prompts);
  EXPECT_TRUE(rowsAre(prompts, {{7, "ENTER DRIVER NAME (DEFAULT IS TEST)"},
                                {9, "ENTER Q SUB TS (DEFAULT IS 0.4000)"},
                                {11, "ENTER V SUB AS (DEFAULT IS  2.00)"},
                                {13, "ENTER FREE AIR RESONANCE (DEFAULT IS 30.00 HERTZ)"}}));
  EXPECT_EQ(prompts.trimmedRow(15),
            "ENTER ENCLOSURE VOLUME IN CUBIC FEET (DEFAULT IS  1.9447 CUBIC FEET)");
  EXPECT_EQ(prompts.trimmedRow(17), "ENTER ENCLOSURE TUNING (DEFAULT IS 30.37 HERTZ)");
}

TEST(ModifiedVented, AfterASealedDesignTheVolumeIsTheSealedOneAndTheTuningTheLastVented) {
  Session s(
      "TEST\n0.4\n2\n30\nnnn"   // optimum vented: tuning 30.37 Hz
      "\n0.35\n\n\n0.707\nnnn"  // sealed: 0.65 cubic feet
      "\n\n\n\n\n");            // modified: Enter through to the tuning prompt
  // The order matters: the sealed design overwrites the volume of 1.9447 left by the vented one
  // but does not touch the tuning, so the modified design offers values from two different
  // designs.
  s.run(optimumVentedDesign);
  s.run(sealedDesign);
  runModified(s);
  EXPECT_EQ(s.trimmedRow(15),
            "ENTER ENCLOSURE VOLUME IN CUBIC FEET (DEFAULT IS  0.6500 CUBIC FEET)");
  EXPECT_EQ(s.trimmedRow(17), "ENTER ENCLOSURE TUNING (DEFAULT IS 30.37 HERTZ)");
}

TEST(ModifiedVented, TheGraphIsDrawnOnEveryPassWithTheTuning) {
  // Unlike kPass, this script has no space at the end, so the run stops with the graph still on
  // the screen.
  Session s("TEST\n0.4\n2\n30\n1.5\n35\n");
  runModified(s);
  EXPECT_TRUE(s.scriptEnded());  // waiting for the graph's key
  EXPECT_EQ(s.trimmedRow(1), std::string(9, ' ') + "TEST");
  EXPECT_EQ(s.trimmedRow(23),
            std::string(9, ' ') + "VB= 1.50 FT^3" + std::string(33, ' ') + "FB=35.0 HZ.");
}

TEST(ModifiedVented, ClosingChoiceFollowsTheGraph) {
  // The space ending kPass dismisses the graph, and with no key left for the choice its text stays
  // on the screen.
  Session s(kPass);
  runModified(s);
  EXPECT_TRUE(rowsAre(s, 1,
                      {
                          "",
                          "",
                          "IF THE GRAPH OF THE RESPONSE PROVED SATISFACTORY. . .",
                          "YOU MAY PRESS 'P' TO SEND THE DESIGN DATA TO THE PRINTER, OR",
                          "YOU MAY PRESS 'R' TO REPEAT THIS ROUTINE-",
                          "ANY OTHER KEY WILL RETURN YOU TO THE MAIN MENU.",
                          "",
                      }));
}

TEST(ModifiedVented, RepeatStartsOverOfferingTheValuesOfThePassJustEnded) {
  for (const char* key : {"R", "r"}) {
    SCOPED_TRACE(key);
    // Five Enters after the repeat key accept the defaults up to the volume and stop at the tuning
    // prompt, before a new graph can clear the rows checked here.
    Session s(std::string(kPass) + key + "\n\n\n\n\n");
    runModified(s);
    EXPECT_TRUE(rowsAre(s, {{3, std::string(24, ' ') + "MODIFIED PORTED ENCLOSURE SYSTEM"},
                            {7, "ENTER DRIVER NAME (DEFAULT IS TEST)"},
                            {9, "ENTER Q SUB TS (DEFAULT IS 0.4000)"},
                            {11, "ENTER V SUB AS (DEFAULT IS  2.00)"},
                            {13, "ENTER FREE AIR RESONANCE (DEFAULT IS 30.00 HERTZ)"}}));
    EXPECT_EQ(s.trimmedRow(15),
              "ENTER ENCLOSURE VOLUME IN CUBIC FEET (DEFAULT IS  1.5000 CUBIC FEET)");
    EXPECT_EQ(s.trimmedRow(17), "ENTER ENCLOSURE TUNING (DEFAULT IS 35.00 HERTZ)");
    EXPECT_DOUBLE_EQ(s.state.defaultVolume, 1.5);
    // The key is kept as typed, so a lower-case r is not turned into a capital.
    EXPECT_EQ(s.state.keyPress, key);
    EXPECT_EQ(s.printed(), "");
  }
}

TEST(ModifiedVented, PrintSendsTheReportThenReturnsToTheMenu) {
  for (const char* key : {"P", "p"}) {
    SCOPED_TRACE(key);
    Session s(std::string(kPass) + key);
    EXPECT_EQ(runModified(s), std::nullopt);
    // The script has not run out, so the dialogue returned by itself without asking for another
    // key.
    EXPECT_FALSE(s.scriptEnded());
    EXPECT_EQ(s.printed(), kReport);
    // The report ends with a line end, so whatever prints next begins at the left edge.
    EXPECT_EQ(s.con().printerColumn(), 0);
  }
}

TEST(ModifiedVented, AnyOtherKeyReturnsToTheMenuWithoutPrinting) {
  // The script notation turns <F1> and <X:19> into two-character keys, which must count as other
  // keys just as single characters do.
  for (const char* key : {"x", "N", "<Enter>", "<Esc>", "<F1>", "<X:19>"}) {
    SCOPED_TRACE(key);
    Session s(std::string(kPass) + key);
    EXPECT_EQ(runModified(s), std::nullopt);
    EXPECT_FALSE(s.scriptEnded());
    EXPECT_EQ(s.printed(), "");
  }
}

TEST(ModifiedVented, ANameThatDoesNotFitAfterTheHeadingStartsANewPrinterLine) {
  const std::string name(60, 'W');
  // Heading and name together need 37 + 60 = 97 columns. The name moves to the next line whole,
  // and the heading keeps its trailing space.
  Session s(name + "\n0.4\n2\n30\n1.5\n35\n P");
  runModified(s);
  // The length is the heading with its line end, 37 + 2, the name with its own, 60 + 2, and the
  // blank line's 2.
  EXPECT_EQ(s.printed().substr(0, 39 + 62 + 2),
            "MODIFIED VENTED ENCLOSURE DESIGN FOR \r\n" + name + "\r\n\r\n");
}

TEST(ModifiedVented, PrinterFaultInTheReportEndsTheDialogueWithTheLinesSentSoFar) {
  // The faults fall on the first byte, inside a line and on the last byte. Byte 70 is the seventh
  // of the V SUB AS line, so 69 bytes arrive and the paper ends after "V SUB ".
  for (const std::uint64_t atByte :
       {std::uint64_t{1}, std::uint64_t{70}, std::uint64_t{kReport.size()}}) {
    SCOPED_TRACE(atByte);
    MemoryPrinter printer;
    printer.fault = PrinterStatus::kPaperOut;
    printer.faultAt = atByte;
    Session s(std::string(kPass) + "P", printer);
    EXPECT_EQ(runModified(s), kPrinterOutOfPaper);
    EXPECT_EQ(s.printed(), kReport.substr(0, atByte - 1));
    // The fault ends the dialogue but does not undo the answers, so they are still there as
    // defaults.
    EXPECT_DOUBLE_EQ(s.state.boxVolume, 1.5);
    EXPECT_DOUBLE_EQ(s.state.boxTuning, 35);
  }
}

TEST(ModifiedVented, VasOfTwelvePrintsInTheOverflowFormButShowsNormallyOnTheScreen) {
  Session printed("TEST\n0.4\n12\n30\n1.5\n35\n P");
  runModified(printed);
  // The printed form has room for one digit before the point, so 2 prints as 2.0000 while 12 gets
  // a percent sign in front. The line ends on both sides of the searched text pin the whole line.
  EXPECT_NE(printed.printed().find("\r\nV SUB AS= %12 \r\n"), std::string::npos);

  // After the repeat, two Enters accept the name and Q SUB TS, which brings up the V SUB AS prompt
  // with its wider form.
  Session repeated("TEST\n0.4\n12\n30\n1.5\n35\n R\n\n");
  runModified(repeated);
  EXPECT_EQ(repeated.trimmedRow(11), "ENTER V SUB AS (DEFAULT IS 12.00)");
}

TEST(ModifiedVented, NegativeValuesAreTakenAsTypedAndPassedToTheModel) {
  Session s("TEST\n0.4\n-2\n30\n1.5\n35\n x");
  // A zero makes a prompt repeat, but a negative number does not: the dialogue goes on through the
  // graph and returns to the menu without an error.
  EXPECT_EQ(runModified(s), std::nullopt);
  EXPECT_DOUBLE_EQ(s.state.vas, -2);
}

}  // namespace
}  // namespace korvane::testing
