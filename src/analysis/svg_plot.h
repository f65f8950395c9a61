// The analysis drawn as one SVG picture: a plot a curve, stacked, on the same logarithmic
// frequency axis from 10 Hz to 1 kHz. Pure.
#pragma once

#include <string>

#include "analysis/analysis.h"

namespace korvane {

// A standalone SVG (720 pixels wide, 230 a plot) with a title and a description (the summary) for
// screen readers: the level with its -3 dB point, the phase and the group delay, then the
// impedance, the cone's excursion with Xmax and the port's air speed with its limit where the
// analysis has them; the stretches above a limit are drawn in red over a dashed line at the limit.
std::string svgText(const Analysis& analysis);

}  // namespace korvane
