// The exports of an analysis as text: FRD (level and phase) and ZMA (impedance and phase), the
// two formats crossover tools read, and CSV with every curve. Pure.
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis.h"

namespace korvane {

// The design and the figures in a few lines of plain ASCII (the driver's name with any other byte
// a blank, as on the screen): the box, the driver, the crossings and peak, the drive and the
// limits. The FRD and ZMA comments and the SVG's description.
std::vector<std::string> summaryLines(const Analysis& analysis);
// Lines of the summary on their own, for the plots: where the level falls 3, 6 and 10 dB and its
// peak; the cone's area and its excursion against Xmax (hasExcursion); the port and its air
// speed against the limit (hasPortSpeed).
std::string levelSummary(const Analysis& analysis);
std::string coneSummary(const Analysis& analysis);
std::string portSummary(const Analysis& analysis);

// Comment lines starting with "*" (the summary, then the columns), then one line a grid point,
// ascending: frequency in Hz, level in dB and phase in degrees, separated by a blank. The level
// is in dB SPL at 1 m where the analysis has it, else relative to the pass band. Lines end in
// CR LF; numbers have four decimals and a point.
std::string frdText(const Analysis& analysis);

// The same for the impedance: frequency in Hz, ohms and degrees. Only for an analysis with
// hasImpedance.
std::string zmaText(const Analysis& analysis);

// A header row naming each column and its unit, then one row a grid point: frequency, level,
// phase, group delay, and each further curve the analysis has (level at 1 m, impedance and its
// phase, cone excursion, port air speed), separated by commas. Lines end in CR LF.
std::string csvText(const Analysis& analysis);

}  // namespace korvane
