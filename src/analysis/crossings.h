// Finding where a curve crosses a level, and its peak, on the continuous function rather than
// between the points of a grid: bisection and golden-section search on the logarithm of the
// frequency. Pure.
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace korvane {

using CurveAt = std::function<double(double freqHz)>;

// The frequency between lowHz and highHz where valueAt crosses target, bisected until the
// interval stops shrinking; valueAt(lowHz) and valueAt(highHz) lie on either side of target.
// Throws what valueAt throws.
double crossingHz(const CurveAt& valueAt, double target, double lowHz, double highHz);

// The highest frequency where the curve, sampled at gridHz (ascending) as values, lies below
// target and rises to it: the crossing above the last grid point below target. None when no
// grid point is below target (the crossing, if any, is below the grid) or the last one is.
std::optional<double> highestRiseThroughHz(const CurveAt& valueAt, double target,
                                           const std::vector<double>& gridHz,
                                           const std::vector<double>& values);

struct CurvePeak {
  double freqHz;
  double value;
};

// The curve's highest value, refined between the neighbours of the grid's highest point. None
// when that is the grid's last point: the curve still rises at the grid's end.
std::optional<CurvePeak> peakOf(const CurveAt& valueAt, const std::vector<double>& gridHz,
                                const std::vector<double>& values);

struct FrequencyRange {
  double fromHz;
  double toHz;
};

// The stretches of the grid's span where the curve lies above limit, each end found by bisection
// (or the grid's own end where the curve is above the limit there).
std::vector<FrequencyRange> rangesAbove(const CurveAt& valueAt, double limit,
                                        const std::vector<double>& gridHz,
                                        const std::vector<double>& values);

}  // namespace korvane
