// The vented alignments, each formula through the checked arithmetic in its written order.
#include "design/alignment.h"

#include "arith/checked.h"

namespace korvane {

// Works out a vented box's cutoff and tuning, for the optimum volume or a given one, and the
// response peak. Both tunings are built on the cutoff, so that comes first.
void optimumAlignment(DesignState& state, VentedFigures& figures) {
  state.boxVolume = mul(mul(power(state.qts, 3.3), 20), state.vas);
  figures.cutoffHz = mul(mul(power(state.qts, -1.4), 0.28), state.fs);
  state.boxTuning = mul(mul(power(state.qts, 0.44), 1.5), figures.cutoffHz);
}

void changedVolumeAlignment(DesignState& state, VentedFigures& figures) {
  const double ratio = divide(state.vas, state.boxVolume);
  figures.cutoffHz = mul(power(ratio, 0.44), state.fs);
  state.boxTuning = divide(figures.cutoffHz, power(ratio, 0.13));
}

double responsePeakDb(const DesignState& state) {
  // With boxVolume equal to vas, a qts of 0.4 makes t 1 and the peak 0 dB; 0.8 gives about 6.02
  // dB.
  const double t = divide(mul(power(divide(state.vas, state.boxVolume), 0.3), state.qts), 0.4);
  return divide(mul(20, naturalLog(t)), naturalLog(10));
}

}  // namespace korvane
