// The sealed box: its figures for a given volume, and the search for the smallest volume on a
// 0.05 cubic-foot grid whose total Q reaches a target.
#pragma once

#include "state/design_state.h"

namespace korvane {

// The sealed design's own figures for the current boxVolume.
struct SealedFigures {
  double alpha = 0;           // compliance ratio vas / boxVolume
  double fc = 0;              // resonance of the driver in the box, Hz
  double qtc = 0;             // total Q of the driver in the box
  double sealedCutoffHz = 0;  // three dB down, Hz
};

// alpha, fc, qtc and sealedCutoffHz for boxVolume, from qts, vas and fs, in that order.
// Throws an arithmetic Failure (11 for a zero boxVolume, 5 when 1 + alpha is negative).
void sealedFormulas(const DesignState& state, SealedFigures& figures);

// Walks boxVolume up from 0 in steps of 0.05 (a running sum) and stops at the first candidate
// whose qtc is at or below targetQtc, or at the first candidate above 99 whatever its qtc; the
// limit is tested before the target. Leaves boxVolume and figures at that candidate. Throws an
// arithmetic Failure from the formulas.
void searchSealedVolume(DesignState& state, double targetQtc, SealedFigures& figures);

}  // namespace korvane
