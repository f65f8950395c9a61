// The vented alignments of the optimum design: the optimum box for a driver, the figures of a
// box of another volume, and the peak or dip of the response.
#pragma once

#include "state/design_state.h"

namespace korvane {

// The optimum design's own figures, recomputed before every use.
struct VentedFigures {
  double cutoffHz = 0;  // system cutoff, three dB down
  double peakDb = 0;    // peak (positive) or dip (negative) in the response
};

// From qts, vas and fs: stores boxVolume, then figures.cutoffHz, then boxTuning, each the moment
// it is computed. Throws an arithmetic Failure (5 for a negative qts); what was stored stays.
void optimumAlignment(DesignState& state, VentedFigures& figures);

// For the typed boxVolume, from vas and fs only: stores figures.cutoffHz, then boxTuning.
// Throws an arithmetic Failure (11 for a zero boxVolume).
void changedVolumeAlignment(DesignState& state, VentedFigures& figures);

// The peak or dip in dB for the current boxVolume: 20 log10((vas / boxVolume)^0.3 * qts / 0.4).
// Throws an arithmetic Failure (5 when that ratio is not positive).
double responsePeakDb(const DesignState& state);

}  // namespace korvane
