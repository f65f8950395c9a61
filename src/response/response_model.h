// The arithmetic of the two response models and the response table they fill, as pure functions
// over the state record, so tables of cases can test them without a screen.
#pragma once

#include <functional>

#include "state/design_state.h"

namespace korvane {

// The table's valid entries are exactly 20, 25, ..., 200 Hz, each bounded to -40 .. +10 dB.
inline constexpr int kFirstResponseHz = 20;
inline constexpr int kLastResponseHz = 200;
inline constexpr int kResponseStepHz = 5;
inline constexpr double kResponseFloorDb = -40;
inline constexpr double kResponseCeilingDb = 10;

// Runs freqHz over 20, 25, ..., 200 (leaving it at 205) and stores levelAt(freqHz) at each,
// bounded by strict tests so -40 and +10 themselves stand as computed. A Failure thrown by
// levelAt leaves the earlier entries new and the later ones as they were.
void fillResponseTable(DesignState& state, const std::function<double(int freqHz)>& levelAt);

// The record of a model run: the model, the driver and its measured figures and the box volume
// as they stand in the state; the caller adds the model's own terms. Pure.
ModelRecord modelRecord(const DesignState& state, ResponseModel model);

// The terms a vented-box call computes once, before its frequency loop.
struct VentedTerms {
  double tuningRatioSq;  // (boxTuning / fs) squared
  double k1;             // coefficient of x in the denominator
  double k2;             // coefficient of x squared
  double k3;             // coefficient of x cubed
};

// From fs, qts, vas, boxVolume and boxTuning, in the written order. Throws arithmetic Failures.
VentedTerms ventedTerms(const DesignState& state);
// The unbounded vented-box level in dB at freqHz. Throws arithmetic Failures (11 where the
// denominator's magnitude is zero).
double ventedLevel(const DesignState& state, const VentedTerms& terms, int freqHz);
// Fills the 37 entries with the vented-box levels, then notes in lastModel the values it used.
// Throws arithmetic Failures; lastModel is then left as it was.
void fillVentedTable(DesignState& state);

// The unbounded level in dB at freqHz of a second-order high-pass of corner fc and quality qtc.
double sealedLevel(double fc, double qtc, int freqHz);
// Fills the 37 entries with the sealed-box levels, then notes in lastModel the values it used.
// Throws arithmetic Failures; lastModel is then left as it was.
void fillSealedTable(DesignState& state, double fc, double qtc);

}  // namespace korvane
