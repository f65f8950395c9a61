// The measurement formulas of menu item 1 as pure functions over the state record, so a table of
// cases can test them without a screen. The dialogue calls them between its questions.
#pragma once

#include "state/design_state.h"

namespace korvane {

// What the impedance peak gives before the side frequencies are asked for.
struct ImpedancePeak {
  double ratio;       // r0: the peak impedance over re
  double targetOhms;  // re times the square root of r0, where the side frequencies are read
};

// From re and the impedance at resonance. Throws an arithmetic Failure (11 for a zero re, 5 when
// the peak and re have opposite signs); stores nothing.
ImpedancePeak impedancePeak(const DesignState& state, double peakOhms);

// From fs, the peak and the frequencies below and above resonance where the impedance is the
// target: stores qms, then qes, then qts, each the moment it is computed. Throws an arithmetic
// Failure (11 for equal side frequencies or a peak equal to re); what was stored stays.
void driverQs(DesignState& state, const ImpedancePeak& peak, double belowHz, double aboveHz);

// From fs and the resonance fcTestHz the driver shows in a test box of testBoxVolume cubic feet:
// stores vas. Throws an arithmetic Failure (11 for a zero fs, 6 beyond the double range).
void driverCompliance(DesignState& state, double testBoxVolume, double fcTestHz);

}  // namespace korvane
