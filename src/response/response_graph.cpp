// The response graph: frame, grid, labels and the curve of responseDb over a logarithmic
// frequency axis, then a wait for any key.
#include "response/response_graph.h"

#include <cmath>
#include <string>

#include "arith/checked.h"
#include "dialog/dialog.h"
#include "numtext/number_text.h"
#include "response/response.h"
#include "response/response_model.h"

namespace korvane {
namespace {

// Draws the stored response table as one picture, then waits for a key. responseGraph clears the
// graphics screen and draws the frame, grid, labels and curve in that order, with the driver and
// box texts last. graphX and graphY turn hertz and decibels into pixels. The table in DesignState
// must be filled before the call, since nothing here computes a level.
constexpr double kPlotLeft = 75, kPlotRight = 525, kPlotTop = 20, kPlotBottom = 140;
constexpr double kPixelsPerDecade = 450;
constexpr double kZeroDbY = 44, kPixelsPerDb = 2.4;
constexpr int kLevelGridFirstY = 44, kLevelGridLastY = 116, kLevelGridStep = 24;

struct Label {
  int row;
  int column;
  const char* text;
};

constexpr Label kLabels[] = {
    {21, 30, "FREQUENCY (HERTZ)"},
    {3, 69, "+10"},
    {6, 69, " 0   dB"},
    {9, 69, "-10"},
    {12, 69, "-20"},
    {15, 69, "-30"},
    {18, 69, "-40"},
};

double log10Of(double v) {
  return divide(naturalLog(v), naturalLog(10));
}

double roundedPixel(double v) {
  return std::nearbyint(v);
}  // to nearest, a half to even

void drawGrid(Console& con) {
  for (int i = 1; i <= 9; ++i) {
    // Line i stands at 20i Hz when graphFreqScale is 0.05, because graphX's stretch is then f /
    // 20: i = 2 gives 75 + 450 x 0.30103 = 210.46, so 40 Hz is at x = 210. i = 1 falls on the
    // frame's left edge.
    const double x = roundedPixel(add(kPlotLeft, mul(kPixelsPerDecade, log10Of(i))));
    con.drawLine(x, kPlotTop, x, kPlotBottom);
  }
  // The lines at y = 44, 68, 92 and 116 are 0, -10, -20 and -30 dB; the frame's top and bottom
  // serve as +10 and -40.
  for (int y = kLevelGridFirstY; y <= kLevelGridLastY; y += kLevelGridStep) {
    con.drawLine(kPlotLeft, y, kPlotRight, y);
  }
}

void writeLabels(Console& con) {
  con.placeCursor(19, 8);
  con.writeText(" 20               40        60     80   100");
  con.writeText("      140     200");
  con.endLine();
  for (const Label& label : kLabels) writeLineAt(con, label.row, label.column, label.text);
}

void drawCurve(Console& con, DesignState& state) {
  // The loop stops short of 200 because each pass also reads the next entry: 36 segments join 37
  // points, and freqHz is left at 200.
  for (state.freqHz = kFirstResponseHz; state.freqHz < kLastResponseHz;
       state.freqHz += kResponseStepHz) {
    const int f = state.freqHz, next = f + kResponseStepHz;
    con.drawLine(graphX(state.graphFreqScale, f), graphY(state.responseDb[f]),
                 graphX(state.graphFreqScale, next), graphY(state.responseDb[next]));
  }
}

// The table's points as the curve joins them, for a front end that tells the curve in words.
ShownGraph shownCurve(const DesignState& state) {
  ShownGraph graph;
  graph.floorDb = kResponseFloorDb;
  graph.ceilingDb = kResponseCeilingDb;
  for (int f = kFirstResponseHz; f <= kLastResponseHz; f += kResponseStepHz)
    graph.points.push_back({static_cast<double>(f), state.responseDb[f]});
  return graph;
}

}  // namespace

double graphX(double graphFreqScale, double freqHz) {
  // A scale of 0.05 makes the stretch 10 at 200 Hz, exactly one decade, which lands on the right
  // edge at 525.
  const double stretched = add(1, mul(graphFreqScale, sub(freqHz, kFirstResponseHz)));
  return roundedPixel(add(kPlotLeft, mul(kPixelsPerDecade, log10Of(stretched))));
}

double graphY(double levelDb) {
  return sub(kZeroDbY, mul(kPixelsPerDb, levelDb));
}

void responseGraph(Console& con, DesignState& state) {
  con.selectGraphicsScreen();
  con.clearScreen();
  con.drawBox(kPlotLeft, kPlotTop, kPlotRight, kPlotBottom);
  drawGrid(con);
  writeLabels(con);
  drawCurve(con, state);

  writeLineAt(con, 1, 10, state.driverName);
  con.placeCursor(23, 10);
  con.writeText("VB=" + formatMasked("##.##", state.boxVolume) + " FT^3");
  if (state.designKind == "PORTED") {
    writeLineAt(con, 23, 56, "FB=" + formatMasked("##.#", state.boxTuning) + " HZ.");
  }
  con.noteGraph(shownCurve(state));
  state.keyPress = con.waitAnyKey();
}

}  // namespace korvane
