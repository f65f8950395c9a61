// The vent length calculator: its three questions with defaults and "GET SERIOUS!" refusals, the
// tube length through its mask, and repeating with R.
#include <gtest/gtest.h>

#include <string>

#include "design/design.h"
#include "support/screen_rows.h"
#include "support/session.h"

namespace korvane::testing {
namespace {

// Runs the calculator on scripted keystrokes, then checks the screen rows and design state it
// leaves. A Session takes its whole key script up front, with \n as Enter, and a test that needs
// defaults sets them in the state before run. The questions come in a fixed order, diameter,
// tuning, volume, and then a closing key is awaited. A script may stop early: the run ends there
// with its rows still readable, and scriptEnded tells this from a return by the calculator itself.
const std::string kDiameterQuestion =
    "ENTER THE INSIDE DIAMETER OF THE TUBING IN INCHES (DEFAULT IS";
// Stops at "IS" because the mask pads the number that follows, so each expected row spells out its
// own blanks: "  4.50" but " 35.00".
const std::string kTuningQuestion = "ENTER THE TUNING FREQUENCY (DEFAULT IS";
const std::string kVolumeQuestion = "ENTER THE BOX VOLUME (DEFAULT IS";

// The final x answers the closing prompt, so the script has not run dry when the calculator
// returns.
TEST(VentLength, WorkedTubeOnItsRows) {
  Session s("3\n35\n2\nx");
  EXPECT_EQ(s.run(ventLengthCalculator), std::nullopt);
  EXPECT_FALSE(s.scriptEnded());
  EXPECT_EQ(s.trimmedRow(1), std::string(21, ' ') + "VENT LENGTH CALCULATOR FOR ROUND TUBING");
  // These blank rows and the filled ones checked around them cover rows 1 to 21 without a gap, so
  // a stray line among them fails the test.
  for (int row : {2, 3, 4, 5, 8, 11, 14, 15, 17, 18, 19, 21}) {
    EXPECT_EQ(s.trimmedRow(row), "") << row;
  }
  EXPECT_TRUE(rowsAre(s, {{6, kDiameterQuestion + " 0.00 INCHES):"},
                          {7, "? 3"},
                          {9, kTuningQuestion + "  0.00 HERTZ):"},
                          {10, "? 35"},
                          {12, kVolumeQuestion + "  0.0000 CUBIC FEET):"},
                          {13, "? 2"},
                          {16, "THE VENT LENGTH=  5.58 INCHES"},
                          {20, "HIT 'R' TO REPEAT, ANY OTHER FOR MAIN MENU"}}));
  // Of the three answers only the diameter outlives the run, as the default for the next one.
  EXPECT_DOUBLE_EQ(s.state.lastTubeDiameter, 3);
  EXPECT_DOUBLE_EQ(s.state.boxVolume, 0);  // the typed tuning and volume are not kept
  EXPECT_DOUBLE_EQ(s.state.boxTuning, 0);
}

// Three empty answers give the same 5.58 inches as typing 3, 35 and 2, so the defaults enter the
// calculation and are not merely displayed.
TEST(VentLength, DefaultsComeFromTheLastDesignAndTheLastDiameter) {
  Session s("\n\n\nx");
  s.state.lastTubeDiameter = 3;
  s.state.boxTuning = 35;
  s.state.boxVolume = 2;
  s.run(ventLengthCalculator);
  EXPECT_TRUE(rowsAre(s, {{6, kDiameterQuestion + " 3.00 INCHES):"},
                          {9, kTuningQuestion + " 35.00 HERTZ):"},
                          {12, kVolumeQuestion + "  2.0000 CUBIC FEET):"},
                          {16, "THE VENT LENGTH=  5.58 INCHES"}}));
}

// The first Enter takes the default 0 and is refused. The typed 30 is above the limit of 25, yet
// it is stored before the refusal, so the third Enter takes 30 and is refused again. The script
// ends at the fourth asking, on rows 15 and 16.
TEST(VentLength, ZeroDiameterAtStartIsRefusedAndTheRefusedValueIsOfferedNext) {
  Session s("\n30\n\n");
  s.run(ventLengthCalculator);
  EXPECT_TRUE(rowsAre(s, 6,
                      {
                          kDiameterQuestion + " 0.00 INCHES):",
                          "?",
                          "GET SERIOUS!",
                          kDiameterQuestion + " 0.00 INCHES):",
                          "? 30",
                          "GET SERIOUS!",
                      }));
  // A default of ten or more fills the mask's first position: no blank after "IS".
  EXPECT_TRUE(rowsAre(s, 12,
                      {
                          kDiameterQuestion + "30.00 INCHES):",
                          "?",
                          "GET SERIOUS!",
                          kDiameterQuestion + "30.00 INCHES):",
                          "?",
                      }));
  EXPECT_DOUBLE_EQ(s.state.lastTubeDiameter, 30);
}

// Unlike a refused diameter, a refused tuning leaves its default alone. The extra question, answer
// and refusal take three rows, so the volume question moves from row 12 to 15 and the result from
// 16 to 19.
TEST(VentLength, ARefusedTuningRepeatsOnlyItsQuestionWithTheDesignsTuningAsDefault) {
  Session s("3\n300\n35\n2\nx");
  s.state.boxTuning = 4.5;
  s.state.boxVolume = 2;
  s.run(ventLengthCalculator);
  EXPECT_TRUE(rowsAre(s, {{7, "? 3"},
                          {8, ""},
                          {9, kTuningQuestion + "  4.50 HERTZ):"},
                          {10, "? 300"},
                          {11, "GET SERIOUS!"},
                          {12, kTuningQuestion + "  4.50 HERTZ):"},  // not the refused 300
                          {13, "? 35"},
                          {14, ""},
                          {15, kVolumeQuestion + "  2.0000 CUBIC FEET):"},
                          {16, "? 2"},
                          {19, "THE VENT LENGTH=  5.58 INCHES"},
                          {23, "HIT 'R' TO REPEAT, ANY OTHER FOR MAIN MENU"}}));
  EXPECT_DOUBLE_EQ(s.state.boxTuning, 4.5);

  // An empty answer takes the default, which is refused in its turn.
  Session empty("3\n\n");
  // 4.5 lies under the lower limit of 5, so a default taken from the design must pass the same
  // check as a typed value.
  empty.state.boxTuning = 4.5;
  empty.run(ventLengthCalculator);
  EXPECT_TRUE(rowsAre(empty, 10,
                      {
                          "?",
                          "GET SERIOUS!",
                          kTuningQuestion + "  4.50 HERTZ):",
                          "?",
                      }));
}

// 100 is above the limit of 99. The diameter and tuning answers stand, and only the rows from the
// refusal onward differ from an unrefused run.
TEST(VentLength, ARefusedVolumeRepeatsOnlyItsQuestion) {
  Session s("3\n35\n100\n2\nx");
  s.state.boxVolume = 1.25;
  s.run(ventLengthCalculator);
  EXPECT_TRUE(rowsAre(s, {{10, "? 35"},
                          {12, kVolumeQuestion + "  1.2500 CUBIC FEET):"},
                          {13, "? 100"},
                          {14, "GET SERIOUS!"},
                          {15, kVolumeQuestion + "  1.2500 CUBIC FEET):"},
                          {16, "? 2"},
                          {19, "THE VENT LENGTH=  5.58 INCHES"},
                          {23, "HIT 'R' TO REPEAT, ANY OTHER FOR MAIN MENU"}}));
}

// The limits themselves are accepted: 0.1 to 25 inches, 5 to 250 hertz, 0.1 to 99 cubic feet. Each
// refused script ends with the bad value, after valid answers to any earlier questions.
TEST(VentLength, BoundsAreAcceptedAndValuesJustOutsideAreRefused) {
  struct Case {
    const char* keys;
    bool refused;
  } cases[] = {
      {"0.1\n5\n0.1\n", false}, {"25\n250\n99\n", false}, {"0.09\n", true},
      {"25.01\n", true},        {"-3\n", true},           {"3\n4.99\n", true},
      {"3\n250.01\n", true},    {"3\n35\n0.09\n", true},  {"3\n35\n99.01\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s(c.keys);
    s.run(ventLengthCalculator);
    bool serious = false;
    // The refusal's row depends on the question, 8 for the diameter, 11 for the tuning and 14 for
    // the volume, so the whole screen is searched.
    for (int row = 1; row <= 25; ++row) serious = serious || s.trimmedRow(row) == "GET SERIOUS!";
    EXPECT_EQ(serious, c.refused);
  }
}

TEST(VentLength, LengthsThroughTheMask) {
  struct Case {
    const char* keys;
    const char* shown;
  } cases[] = {
      {"3\n35\n2\n", "THE VENT LENGTH=  5.58 INCHES"},
      // A wide tube for a big box and high tuning comes out negative, and is shown so.
      {"0.1\n250\n99\n", "THE VENT LENGTH= -0.07 INCHES"},
      // Too wide for the mask: the overflow form.
      {"4\n25\n0.5\n", "THE VENT LENGTH= %105.4443703703704  INCHES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s(c.keys);
    s.run(ventLengthCalculator);
    EXPECT_EQ(s.trimmedRow(16), c.shown);
  }
}

// The second round shows 40 and 1.5, not the 35 and 2 typed in the first, while the diameter typed
// then comes back as 3.00. Its two Enters accept diameter and tuning, and the script runs out at
// the volume question.
TEST(VentLength, RepeatOffersTheLastDiameterAndTheDesignsTuningAndVolumeAgain) {
  for (const char* key : {"R", "r"}) {
    SCOPED_TRACE(key);
    Session s(std::string("3\n35\n2\n") + key + "\n\n");
    s.state.boxTuning = 40;
    s.state.boxVolume = 1.5;
    s.run(ventLengthCalculator);
    EXPECT_TRUE(s.scriptEnded());
    EXPECT_TRUE(rowsAre(s, {{1, std::string(21, ' ') + "VENT LENGTH CALCULATOR FOR ROUND TUBING"},
                            {6, kDiameterQuestion + " 3.00 INCHES):"},
                            {9, kTuningQuestion + " 40.00 HERTZ):"},
                            {12, kVolumeQuestion + "  1.5000 CUBIC FEET):"}}));
  }
}

// Named keys count as well as characters. Since scriptEnded stays false, the calculator returned
// on that key instead of asking for another.
TEST(VentLength, AnyOtherKeyReturnsToTheMenu) {
  for (const char* key : {"x", "<Enter>", "<F1>", "<X:19>"}) {
    SCOPED_TRACE(key);
    Session s(std::string("3\n35\n2\n") + key);
    EXPECT_EQ(s.run(ventLengthCalculator), std::nullopt);
    EXPECT_FALSE(s.scriptEnded());
  }
}

}  // namespace
}  // namespace korvane::testing
