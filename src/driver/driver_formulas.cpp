// The measurement formulas, each through the checked arithmetic in its written order.
#include "driver/driver_formulas.h"

#include "arith/checked.h"

namespace korvane {
namespace {

constexpr double kVasFactor = 1.149;

}  // namespace

ImpedancePeak impedancePeak(const DesignState& state, double peakOhms) {
  const double ratio = divide(peakOhms, state.re);
  // With re 6 and a peak of 54 ohms the ratio is 9, so the target is 6 * 3 = 18 ohms.
  return {ratio, mul(state.re, squareRoot(ratio))};
}

void driverQs(DesignState& state, const ImpedancePeak& peak, double belowHz, double aboveHz) {
  // The order matters, as each line reads what the one before stored. With fs 30, ratio 9 and side
  // frequencies 20 and 45: qms = 30 * 3 / 25 = 3.6, qes = 3.6 / 8 = 0.45, qts = 1.62 / 4.05 = 0.4.
  state.qms = divide(mul(state.fs, squareRoot(peak.ratio)), sub(aboveHz, belowHz));
  state.qes = divide(state.qms, sub(peak.ratio, 1));
  state.qts = divide(mul(state.qms, state.qes), add(state.qms, state.qes));
}

void driverCompliance(DesignState& state, double testBoxVolume, double fcTestHz) {
  state.vas = mul(mul(sub(power(divide(fcTestHz, state.fs), 2), 1), kVasFactor), testBoxVolume);
}

}  // namespace korvane
