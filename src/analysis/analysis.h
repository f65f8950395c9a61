// Beyond the classic screen: the last design's response, phase, group delay, impedance, cone
// excursion, port air speed and level at 1 m on a fine grid from 10 Hz to 1 kHz, with the
// frequencies where it falls 3, 6 and 10 dB, its peak and where it passes the cone's and the
// port's limits. Pure: it reads the state record and never changes it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/crossings.h"
#include "state/design_state.h"

namespace korvane {

// The grid: 160 points a decade (48.2 an octave) from 10 Hz to 1 kHz, both ends on it.
inline constexpr double kGridFirstHz = 10;
inline constexpr double kGridLastHz = 1000;
inline constexpr int kGridPointsPerDecade = 160;
inline constexpr double kDefaultPortSpeedLimitMs = 17;

// What the analysis is told beyond the design. Zero stands for "not known".
struct AnalysisInputs {
  double re = 0;              // ohms; 0: item 1's, where its figures belong to the design
  double qes = 0;             // 0: item 1's; a given qes makes qms follow from the design's qts
  double powerW = 1;          // into re, used when volts is 0
  double volts = 0;           // rms across the voice coil; needs re
  double coneDiameterIn = 0;  // effective diameter of the cone
  double coneAreaCm2 = 0;     // or its effective area, which wins
  double xmaxMm = 0;          // the cone's one-way linear excursion
  double portDiameterIn = 0;  // inside diameter of each port; 0: the last of item 6
  int portCount = 1;
  double portSpeedLimitMs = kDefaultPortSpeedLimitMs;
};

// The driver's electrical figures the analysis used; 0 where not known.
struct DriverFigures {
  double re = 0;
  double qes = 0;
  double qms = 0;
  bool measured = false;  // some came from item 1
};

struct AnalysisPoint {
  double freqHz;
  double levelDb;   // relative to the pass band, the classic models' level
  double phaseDeg;  // continuous, 0 far above the box's corner
  double groupDelayMs;
  double impedanceOhm = 0;  // where hasImpedance
  double impedancePhaseDeg = 0;
  double excursionMm = 0;  // peak, where hasExcursion
  double portSpeedMs = 0;  // peak air speed in the port, where hasPortSpeed
  double splDb = 0;        // at 1 m on a large baffle for the drive, where hasSpl
};

struct Analysis {
  ModelRecord design;  // the box described
  DriverFigures driver;
  double powerW = 0;          // the drive as power into re (0 where given as volts without re)
  double volts = 0;           // the drive as rms volts (0 where given as power without re)
  double coneAreaCm2 = 0;     // 0 where not known
  double xmaxMm = 0;          // 0 where not known
  double portDiameterIn = 0;  // 0 for a sealed box or where not known
  int portCount = 0;
  double portSpeedLimitMs = 0;
  bool hasImpedance = false;          // re, qes and qms known
  bool hasSpl = false;                // qes known (and re where the drive is in volts)
  bool hasExcursion = false;          // that and the cone's area
  bool hasPortSpeed = false;          // that, a vented box and its port
  std::vector<AnalysisPoint> points;  // the grid, ascending
  // The highest frequencies where the level has fallen 3, 6 and 10 dB: to half the power
  // (-3.01 dB, the classic cutoff), half the pressure (-6.02 dB) and a tenth of the power; none
  // when the grid holds no such fall (it lies below 10 Hz).
  std::optional<double> minus3Hz, minus6Hz, minus10Hz;
  std::optional<CurvePeak> peak;              // none when the level rises to the pass band
  std::vector<FrequencyRange> overXmax;       // where the excursion passes xmaxMm
  std::vector<FrequencyRange> overPortLimit;  // where the port speed passes the limit
};

// One curve of the points, a value a point in their order: curveOf(a.points, &AnalysisPoint::
// levelDb). Pure.
std::vector<double> curveOf(const std::vector<AnalysisPoint>& points, double AnalysisPoint::*field);

// Why the inputs cannot be used with the design (a one-line reason naming the figure), or empty
// text when they can. Pure.
std::string inputProblem(const ModelRecord& design, const AnalysisInputs& inputs);

// The figures the analysis takes: a given re and qes (qms from the design's qts), else item 1's
// where its qms and qes give the design's qts to the four decimals the screens show. Pure.
DriverFigures driverFigures(const ModelRecord& design, const AnalysisInputs& inputs);

// The analysis of state.lastModel, the design whose response the program last computed, with the
// port of item 6 (lastTubeDiameter) unless the inputs name one; none before any design. The
// inputs must pass inputProblem. Throws an arithmetic Failure only for a design so extreme that
// its values leave the doubles' range on the grid. Called by the runner and F12; never blocks.
std::optional<Analysis> analyzeLastDesign(const DesignState& state, const AnalysisInputs& inputs);

}  // namespace korvane
