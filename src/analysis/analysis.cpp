// The analysis of the last design: its grid of points, the crossings and peak of its level and
// the stretches where the cone or the port passes its limit.
#include "analysis/analysis.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "analysis/box_model.h"
#include "analysis/decimal_text.h"
#include "arith/checked.h"

namespace korvane {
namespace {

// A user who types the Qts that item 1 showed (four decimals) means item 1's driver.
constexpr double kSameQtsWithin = 5e-5;
constexpr double kReferencePressurePa = 20e-6;
constexpr double kMeasuredAtM = 1;
// "3 dB down" is where the power has halved, as the classic cutoffs have it; 6 dB down where the
// pressure has, and 10 dB down a tenth of the power.
const double kHalfPowerDb = 10 * std::log10(0.5);
const double kHalfPressureDb = 20 * std::log10(0.5);
constexpr double kTenthPowerDb = -10;

std::vector<double> gridHz() {
  const int steps =
      static_cast<int>(std::lround(std::log10(kGridLastHz / kGridFirstHz) * kGridPointsPerDecade));
  std::vector<double> grid;
  grid.reserve(static_cast<std::size_t>(steps) + 1);
  for (int i = 0; i <= steps; ++i) {
    grid.push_back(
        std::pow(10.0, std::log10(kGridFirstHz) + static_cast<double>(i) / kGridPointsPerDecade));
  }
  return grid;
}

bool measuredFiguresFit(const ModelRecord& design) {
  if (design.re <= 0 || design.qms <= 0 || design.qes <= 0) return false;
  const double qts = design.qms * design.qes / (design.qms + design.qes);
  return std::abs(qts - design.qts) <= kSameQtsWithin;
}

double areaOfCircleM2(double diameterIn) {
  const double radiusM = diameterIn * kInchM / 2;
  return std::numbers::pi * radiusM * radiusM;
}

// What the drive moves, scaled by the box's own ratios: the volume the cone would sweep at 0 Hz
// in free air, Sd x0 (rms, cubic metres), which needs neither the cone's area nor, for a drive
// given as power, re. Zero where qes (or re for volts) is not known.
double sweptVolumeM3(const Analysis& a) {
  const double omegaS = 2 * std::numbers::pi * a.design.fs;
  const double vasM3 = a.design.vas * kCubicFootM3;
  const double stiffness = kAirDensityKgM3 * kSoundSpeedMs * kSoundSpeedMs;
  if (a.driver.qes <= 0) return 0;
  const double perWatt = std::sqrt(vasM3 / (stiffness * omegaS * a.driver.qes));
  if (a.volts > 0 && a.driver.re > 0) return a.volts / std::sqrt(a.driver.re) * perWatt;
  if (a.volts > 0) return 0;
  return std::sqrt(a.powerW) * perWatt;
}

void resolveDrive(Analysis& a, const DesignState& state, const AnalysisInputs& inputs) {
  a.driver = driverFigures(a.design, inputs);
  if (inputs.volts > 0) {
    a.volts = inputs.volts;
    if (a.driver.re > 0) a.powerW = inputs.volts * inputs.volts / a.driver.re;
  } else {
    a.powerW = inputs.powerW;
    if (a.driver.re > 0) a.volts = std::sqrt(inputs.powerW * a.driver.re);
  }
  a.coneAreaCm2 =
      inputs.coneAreaCm2 > 0 ? inputs.coneAreaCm2 : areaOfCircleM2(inputs.coneDiameterIn) * 1e4;
  a.xmaxMm = inputs.xmaxMm;
  if (a.design.model == ResponseModel::kVented) {
    a.portDiameterIn = inputs.portDiameterIn > 0 ? inputs.portDiameterIn : state.lastTubeDiameter;
    a.portCount = a.portDiameterIn > 0 ? inputs.portCount : 0;
  }
  a.portSpeedLimitMs = inputs.portSpeedLimitMs;
  a.hasImpedance = a.driver.re > 0 && a.driver.qes > 0 && a.driver.qms > 0;
  a.hasSpl = sweptVolumeM3(a) > 0;
  a.hasExcursion = a.hasSpl && a.coneAreaCm2 > 0;
  a.hasPortSpeed = a.hasSpl && a.portCount > 0;
}

// The curves at one frequency, from the box's point and the drive.
AnalysisPoint pointAt(const Analysis& a, double freqHz) {
  const BoxPoint box = boxPointAt(a.design, freqHz);
  AnalysisPoint point{freqHz, box.levelDb, box.phaseDeg, box.groupDelayMs};
  if (a.hasImpedance) {
    const std::complex<double> z =
        impedanceAt(a.design, a.driver.re, a.driver.qes, a.driver.qms, freqHz);
    point.impedanceOhm = std::abs(z);
    point.impedancePhaseDeg = std::arg(z) * 180 / std::numbers::pi;
  }
  const double swept = sweptVolumeM3(a);
  const double omegaS = 2 * std::numbers::pi * a.design.fs;
  if (a.hasSpl) {
    // On a large baffle, p = rho s U / (2 pi r); in the pass band s U = omega_s^2 Sd x0.
    const double passbandPa =
        kAirDensityKgM3 * omegaS * omegaS * swept / (2 * std::numbers::pi * kMeasuredAtM);
    point.splDb = 20 * std::log10(passbandPa / kReferencePressurePa) + box.levelDb;
  }
  // Peak values of a sine of the rms drive.
  if (a.hasExcursion) {
    point.excursionMm =
        std::sqrt(2.0) * swept / (a.coneAreaCm2 * 1e-4) * std::abs(box.excursion) * 1000;
  }
  if (a.hasPortSpeed) {
    const double portAreaM2 = a.portCount * areaOfCircleM2(a.portDiameterIn);
    point.portSpeedMs = std::sqrt(2.0) * swept * omegaS * std::abs(box.portFlow) / portAreaM2;
  }
  finite(point.splDb);
  finite(point.excursionMm);
  finite(point.portSpeedMs);
  return point;
}

void findCrossings(Analysis& a, const std::vector<double>& grid) {
  const std::vector<double> levels = curveOf(a.points, &AnalysisPoint::levelDb);
  const CurveAt level = [&a](double f) { return boxPointAt(a.design, f).levelDb; };
  a.minus3Hz = highestRiseThroughHz(level, kHalfPowerDb, grid, levels);
  a.minus6Hz = highestRiseThroughHz(level, kHalfPressureDb, grid, levels);
  a.minus10Hz = highestRiseThroughHz(level, kTenthPowerDb, grid, levels);
  a.peak = peakOf(level, grid, levels);
  if (a.hasExcursion && a.xmaxMm > 0) {
    a.overXmax = rangesAbove([&a](double f) { return pointAt(a, f).excursionMm; }, a.xmaxMm, grid,
                             curveOf(a.points, &AnalysisPoint::excursionMm));
  }
  if (a.hasPortSpeed && a.portSpeedLimitMs > 0) {
    a.overPortLimit =
        rangesAbove([&a](double f) { return pointAt(a, f).portSpeedMs; }, a.portSpeedLimitMs, grid,
                    curveOf(a.points, &AnalysisPoint::portSpeedMs));
  }
}

bool positiveOrZero(double value) {
  return std::isfinite(value) && value >= 0;
}

}  // namespace

std::vector<double> curveOf(const std::vector<AnalysisPoint>& points,
                            double AnalysisPoint::*field) {
  std::vector<double> values;
  values.reserve(points.size());
  for (const AnalysisPoint& point : points) values.push_back(point.*field);
  return values;
}

std::string inputProblem(const ModelRecord& design, const AnalysisInputs& inputs) {
  const double figures[] = {inputs.re,
                            inputs.qes,
                            inputs.powerW,
                            inputs.volts,
                            inputs.coneDiameterIn,
                            inputs.coneAreaCm2,
                            inputs.xmaxMm,
                            inputs.portDiameterIn,
                            inputs.portSpeedLimitMs};
  for (double figure : figures) {
    if (!positiveOrZero(figure)) return "every figure must be a number of at least 0";
  }
  if (inputs.volts == 0 && inputs.powerW == 0) return "the drive needs a power or a voltage";
  if (inputs.portCount < 1) return "there must be at least one port";
  if (inputs.qes > 0 && inputs.qes <= design.qts) {
    return "QES must be above the design's QTS of " + decimalText(design.qts, 4);
  }
  if (inputs.volts > 0 && driverFigures(design, inputs).re <= 0) {
    return "a drive in volts needs RE";
  }
  return {};
}

DriverFigures driverFigures(const ModelRecord& design, const AnalysisInputs& inputs) {
  DriverFigures figures;
  const bool measured = measuredFiguresFit(design);
  if (inputs.qes > design.qts && design.qts > 0) {
    figures.qes = inputs.qes;
    figures.qms = design.qts * inputs.qes / (inputs.qes - design.qts);
  } else if (inputs.qes == 0 && measured) {
    figures.qes = design.qes;
    figures.qms = design.qms;
    figures.measured = true;
  }
  if (inputs.re > 0) {
    figures.re = inputs.re;
  } else if (measured) {
    figures.re = design.re;
    figures.measured = true;
  }
  return figures;
}

std::optional<Analysis> analyzeLastDesign(const DesignState& state, const AnalysisInputs& inputs) {
  if (state.lastModel.model == ResponseModel::kNone) return std::nullopt;
  Analysis a;
  a.design = state.lastModel;
  resolveDrive(a, state, inputs);
  const std::vector<double> grid = gridHz();
  a.points.reserve(grid.size());
  for (double f : grid) a.points.push_back(pointAt(a, f));
  findCrossings(a, grid);
  return a;
}

}  // namespace korvane
