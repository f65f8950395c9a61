// Menu item 5: inside dimensions in golden proportion for the current working volume.
#include "design/design.h"
#include "design/geometry.h"
#include "dialog/dialog.h"

namespace korvane {
namespace {

// Works out and shows a box's inside dimensions from the volume in the design state, then waits
// for a key. The state is only read; results live in a local GoldenBox. The gross volume is
// written before the dimensions are computed, so a failure there comes after that line.
constexpr const char* kGoldenIntro[] = {
    "THE FOLLOWING INTERNAL DIMENSIONS WILL PRODUCE AN ENCLOSURE BASED",
    "ON THE GOLDEN PROPORTION, WHICH IS PLEASING TO LOOK AT, AND HAS",
    "MINIMAL RESONANCE PROBLEMS. (VOLUME IS THE CURRENT WORKING VOLUME",
    "PLUS TEN PERCENT TO ALLOW FOR BRACES AND INTERNAL PARTS.)",
};

}  // namespace

void enclosureDimensions(Console& con, DesignState& state) {
  con.clearScreen();
  skipLines(con, 3);
  for (const char* line : kGoldenIntro) writeLine(con, line);
  skipLines(con, 2);
  GoldenBox box;
  box.grossVolume = grossVolumeOf(state.boxVolume);
  writeMaskedLine(con, "               ENCLOSURE VOLUME= ###.## CUBIC FEET", box.grossVolume);
  // Takes the net volume, because the ten per cent is added inside: 2 cubic feet gives 3801.6
  // cubic inches, so about 15.61 wide, 9.65 deep and 25.25 high.
  goldenDimensions(state.boxVolume, box);
  con.endLine();
  writeMaskedLine(con, "                    HEIGHT =###.## INCHES", box.boxHeight);
  writeMaskedLine(con, "                    WIDTH  =###.## INCHES", box.boxWidth);
  writeMaskedLine(con, "                    DEPTH  =###.## INCHES", box.boxDepth);
  skipLines(con, 3);
  writeLine(con, "               HIT ANY KEY TO RETURN TO MAIN MENU");
  con.waitAnyKey();
}

}  // namespace korvane
