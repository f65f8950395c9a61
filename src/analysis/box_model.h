// The lumped model of the last design at any one frequency: the classic models' transfer function
// with its phase and group delay, the cone's excursion, the port's flow and the driver's
// impedance, each relative to a reference that the drive scales. Pure.
#pragma once

#include <complex>

#include "state/design_state.h"

namespace korvane {

// Air at 20 degrees C, for the excursion, the port speed and the level at 1 m.
inline constexpr double kAirDensityKgM3 = 1.204;
inline constexpr double kSoundSpeedMs = 343.0;
// The vented model's leakage Q, the 7 of its terms.
inline constexpr double kBoxLossQ = 7;
inline constexpr double kCubicFootM3 = 0.028316846592;
inline constexpr double kInchM = 0.0254;

struct BoxPoint {
  double levelDb;       // 20 log10 |H|, unbounded: the classic models' level
  double phaseDeg;      // arg H, continuous in frequency: tends to 0 far above the box's corner
  double groupDelayMs;  // -d(arg H)/d(omega), from the derivative of the denominator
  // The cone's displacement over the free driver's at 0 Hz for the same drive (x0 = e Bl Cms / Re).
  std::complex<double> excursion;
  // The port's volume velocity over Sd x0 omega_s (outward); 0 for a sealed box.
  std::complex<double> portFlow;
};

// The design at freqHz (above 0): the record's model with the exact values it used. Throws
// arithmetic Failures where a value leaves the doubles' range (only for extreme designs).
BoxPoint boxPointAt(const ModelRecord& design, double freqHz);

// The impedance in ohms at the voice coil's terminals of the driver (re ohms, qes, qms) in the
// design's box, its voice coil's inductance left out. Pure.
std::complex<double> impedanceAt(const ModelRecord& design, double re, double qes, double qms,
                                 double freqHz);

}  // namespace korvane
