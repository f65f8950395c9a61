// Menu item 6: the length of a round port tube for a tuning and a box volume, with "GET SERIOUS!"
// for answers outside their ranges.
#include "design/design.h"
#include "design/geometry.h"
#include "dialog/dialog.h"

namespace korvane {
namespace {

struct Question {
  const char* text;  // written first, then the mask with the default directly after it
  const char* mask;
  double lowest;
  double highest;
};

constexpr Question kDiameter{"ENTER THE INSIDE DIAMETER OF THE TUBING IN INCHES (DEFAULT IS",
                             "##.## INCHES):", 0.1, 25};
constexpr Question kTuning{"ENTER THE TUNING FREQUENCY (DEFAULT IS", " ##.## HERTZ):", 5, 250};
constexpr Question kVolume{"ENTER THE BOX VOLUME (DEFAULT IS", " ##.#### CUBIC FEET):", 0.1, 99};

// Asks until the answer, or the default that a zero answer takes, lies within the question's
// range (bounds accepted), writing "GET SERIOUS!" on a line of its own after each refusal. With
// lastAnswer given, every answer is stored there and offered as the default before its range is
// tested, so a refused value is what the repeated question offers.
double askSerious(Console& con, const Question& question, double defaultValue,
                  double* lastAnswer = nullptr) {
  for (;;) {
    con.writeText(question.text);
    writeMaskedLine(con, question.mask, defaultValue);
    double value = con.readNumber("");
    if (value == 0) value = defaultValue;
    if (lastAnswer != nullptr) {
      *lastAnswer = value;
      defaultValue = value;
    }
    if (value >= question.lowest && value <= question.highest) return value;
    writeLine(con, "GET SERIOUS!");
  }
}

}  // namespace

void ventLengthCalculator(Console& con, DesignState& state) {
  for (;;) {
    con.clearScreen();
    writeLine(con, "                     VENT LENGTH CALCULATOR FOR ROUND TUBING");
    skipLines(con, 4);
    PortTube tube;
    tube.tubeDiameter = askSerious(con, kDiameter, state.lastTubeDiameter, &state.lastTubeDiameter);
    con.endLine();
    tube.ventTuning = askSerious(con, kTuning, state.boxTuning);
    con.endLine();
    tube.ventBoxCubicFeet = askSerious(con, kVolume, state.boxVolume);
    ventLength(tube);
    skipLines(con, 2);
    writeMaskedLine(con, "THE VENT LENGTH= ##.## INCHES", tube.ventLengthIn);
    skipLines(con, 3);
    writeLine(con, "HIT 'R' TO REPEAT, ANY OTHER FOR MAIN MENU");
    const std::string key = con.waitAnyKey();
    if (key != "R" && key != "r") return;
  }
}

}  // namespace korvane
