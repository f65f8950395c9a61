// The enclosure dimensions screen: golden-proportion height, width and depth for the working
// volume plus ten per cent, and the key that returns to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design.h"
#include "support/screen_log.h"
#include "support/screen_rows.h"
#include "support/session.h"

namespace korvane::testing {
namespace {

// Each test sets the working volume in a Session, runs the screen on scripted keys and compares
// the rows it leaves with literal text. The volume must be in place before the run, since the
// screen derives all its figures from it. Three tests call the screen function directly and look
// at its result. The overflow test runs the whole program instead, because it needs the error
// message as well as the failure. These two indents are shared so that the expected rows keep the
// screen's columns.
const std::string kVolumeIndent(15, ' ');
const std::string kSideIndent(20, ' ');

// 2.2 cubic feet is 3801.6 cubic inches, whose cube root, 15.61, is the width. Height is about
// 1.618 times that and depth about 0.618 times.
TEST(EnclosureDimensions, ScreenForTwoCubicFeet) {
  Session s(" ");
  s.state.boxVolume = 2;
  EXPECT_EQ(s.run(enclosureDimensions), std::nullopt);
  EXPECT_FALSE(s.scriptEnded());
  EXPECT_TRUE(rowsAre(s, 1,
                      {
                          "",
                          "",
                          "",
                          "THE FOLLOWING INTERNAL DIMENSIONS WILL PRODUCE AN ENCLOSURE BASED",
                          "ON THE GOLDEN PROPORTION, WHICH IS PLEASING TO LOOK AT, AND HAS",
                          "MINIMAL RESONANCE PROBLEMS. (VOLUME IS THE CURRENT WORKING VOLUME",
                          "PLUS TEN PERCENT TO ALLOW FOR BRACES AND INTERNAL PARTS.)",
                          "",
                          "",
                          kVolumeIndent + "ENCLOSURE VOLUME=   2.20 CUBIC FEET",
                          "",
                          kSideIndent + "HEIGHT = 25.25 INCHES",
                          kSideIndent + "WIDTH  = 15.61 INCHES",
                          kSideIndent + "DEPTH  =  9.65 INCHES",
                          "",
                          "",
                          "",
                          kVolumeIndent + "HIT ANY KEY TO RETURN TO MAIN MENU",
                          "",
                      }));
  EXPECT_DOUBLE_EQ(s.state.boxVolume, 2);  // only read
  EXPECT_EQ(s.printed(), "");
}

// The volume field is six characters wide. 1100.00 would need seven, so the figure comes out
// behind a percent sign and without its decimals.
TEST(EnclosureDimensions, FiguresForSeveralWorkingVolumes) {
  struct Case {
    double boxVolume;
    const char* volume;
    const char* height;
    const char* width;
    const char* depth;
  } cases[] = {
      {1, "  1.10", " 20.04", " 12.39", "  7.66"},
      {2, "  2.20", " 25.25", " 15.61", "  9.65"},
      // Nothing designed yet in this run.
      {0, "  0.00", "  0.00", "  0.00", "  0.00"},
      // The cube root is taken of the magnitude: a negative volume, positive dimensions.
      {-2, " -2.20", " 25.25", " 15.61", "  9.65"},
      {1000, "%1100 ", "200.43", "123.87", " 76.55"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxVolume);
    Session s(" ");
    s.state.boxVolume = c.boxVolume;
    EXPECT_EQ(s.run(enclosureDimensions), std::nullopt);
    EXPECT_TRUE(rowsAre(s, {{10, kVolumeIndent + "ENCLOSURE VOLUME= " + c.volume + " CUBIC FEET"},
                            {12, kSideIndent + "HEIGHT =" + c.height + " INCHES"},
                            {13, kSideIndent + "WIDTH  =" + c.width + " INCHES"},
                            {14, kSideIndent + "DEPTH  =" + c.depth + " INCHES"}}));
  }
}

TEST(EnclosureDimensions, TheVolumeLineIsWrittenBeforeTheCubicInchesOverflow) {
  // 1728 x 1.1 x 1.05E305 is beyond the double range; 1.1 x 1.05E305 is not.
  Session s(" 5");
  s.state.boxVolume = 1.05e305;
  s.runProgram();
  // The vector counts from 0, so rows[9] is what the other tests call row 10.
  const std::vector<std::string> rows = firstScreenAt(s.screens(), "--- pause 4");
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[9], kVolumeIndent + "ENCLOSURE VOLUME= %1.155E+305  CUBIC FEET");
  EXPECT_EQ(rows[10], "ERROR HAS OCCURED, THE CURRENT ERROR CODE= 6");
  EXPECT_EQ(rows[11], "");
}

TEST(EnclosureDimensions, AnyKeyReturnsAndNothingIsEchoed) {
  for (const char* key : {"x", "<Enter>", "<Esc>", "<F1>", "<X:30>"}) {
    SCOPED_TRACE(key);
    Session s(key);
    s.state.boxVolume = 1;
    EXPECT_EQ(s.run(enclosureDimensions), std::nullopt);
    EXPECT_FALSE(s.scriptEnded());
    // Row 19 lies just below the prompt, where an echoed key would show.
    EXPECT_EQ(s.trimmedRow(19), "");
  }
  // With no key in the script the screen has to run out of input, which proves that it waits.
  Session waiting("");
  waiting.run(enclosureDimensions);
  EXPECT_TRUE(waiting.scriptEnded());
}

}  // namespace
}  // namespace korvane::testing
