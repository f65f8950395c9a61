// Bisection and golden-section search over the logarithm of the frequency.
#include "analysis/crossings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace korvane {
namespace {

constexpr int kMostSteps = 200;  // far more than a double's interval needs

}  // namespace

double crossingHz(const CurveAt& valueAt, double target, double lowHz, double highHz) {
  double low = std::log(lowHz), high = std::log(highHz);
  // Remembering which side the low end starts on lets the same loop serve rising and falling
  // curves: the end that shares the midpoint's side moves, so the crossing stays between the two.
  const bool risesThrough = valueAt(lowHz) < target;
  for (int step = 0; step < kMostSteps; ++step) {
    const double middle = (low + high) / 2;
    // Once the ends are neighbouring doubles, their midpoint rounds onto one of them and no
    // further step can narrow the interval.
    if (middle <= low || middle >= high) break;
    const bool belowAtMiddle = valueAt(std::exp(middle)) < target;
    (belowAtMiddle == risesThrough ? low : high) = middle;
  }
  return std::exp((low + high) / 2);
}

std::optional<double> highestRiseThroughHz(const CurveAt& valueAt, double target,
                                           const std::vector<double>& gridHz,
                                           const std::vector<double>& values) {
  const auto below =
      std::find_if(values.rbegin(), values.rend(), [target](double v) { return v < target; });
  // Searching from the back finds the last point below target. If that is the grid's last point,
  // there is no point after it to close the bracket.
  if (below == values.rend() || below == values.rbegin()) return std::nullopt;
  // The distance to rend counts the found point itself, so one is taken off: with five values and
  // the last low one at index 2, the distance is 3 and the index 2. The point after it is at or
  // above target, as crossingHz needs.
  const std::size_t at = static_cast<std::size_t>(std::distance(below, values.rend())) - 1;
  return crossingHz(valueAt, target, gridHz[at], gridHz[at + 1]);
}

std::optional<CurvePeak> peakOf(const CurveAt& valueAt, const std::vector<double>& gridHz,
                                const std::vector<double>& values) {
  const std::size_t at =
      static_cast<std::size_t>(std::max_element(values.begin(), values.end()) - values.begin());
  if (at + 1 == values.size()) return std::nullopt;
  // The first point has no left neighbour to search from, so it is returned as sampled.
  if (at == 0) return CurvePeak{gridHz[0], values[0]};
  // Golden-section search between the neighbours, on the logarithm of the frequency.
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double low = std::log(gridHz[at - 1]), high = std::log(gridHz[at + 1]);
  double left = high - ratio * (high - low), right = low + ratio * (high - low);
  double leftValue = valueAt(std::exp(left)), rightValue = valueAt(std::exp(right));
  // The probes close in on each other until rounding makes them meet or swap, which ends the
  // search before the step limit.
  for (int step = 0; step < kMostSteps && left < right; ++step) {
    // The peak cannot lie below left when right is higher, so that part is dropped. The old right
    // probe lands where the new left one belongs, and each step costs one evaluation: on 0 to 1
    // the probes are 0.382 and 0.618; then low is 0.382, left 0.618 and right 0.764.
    if (leftValue < rightValue) {
      low = left;
      left = right;
      leftValue = rightValue;
      right = low + ratio * (high - low);
      rightValue = valueAt(std::exp(right));
    } else {
      high = right;
      right = left;
      rightValue = leftValue;
      left = high - ratio * (high - low);
      leftValue = valueAt(std::exp(left));
    }
  }
  const double peakHz = std::exp((low + high) / 2);
  return CurvePeak{peakHz, valueAt(peakHz)};
}

std::vector<FrequencyRange> rangesAbove(const CurveAt& valueAt, double limit,
                                        const std::vector<double>& gridHz,
                                        const std::vector<double>& values) {
  std::vector<FrequencyRange> ranges;
  if (values.empty()) return ranges;
  bool above = values[0] > limit;
  double start = gridHz[0];
  for (std::size_t i = 1; i < values.size(); ++i) {
    // A value exactly at the limit counts as not above it. Only a change of side between
    // neighbouring points leads to a bisection.
    if ((values[i] > limit) == above) continue;
    const double at = crossingHz(valueAt, limit, gridHz[i - 1], gridHz[i]);
    if (above) ranges.push_back({start, at});
    start = at;
    above = !above;
  }
  // A stretch still open after the last point is closed at the grid's end.
  if (above) ranges.push_back({start, gridHz.back()});
  return ranges;
}

}  // namespace korvane
