// The page's analysis: the record of a design that the program hands the page after each new one,
// and the analysis of such a record with the page's inputs as one JSON text for the page's panel.
// Pure, so that the native build tests it too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "state/design_state.h"

namespace korvane {

// The slots of the page's inputs, an array of doubles the page fills (0: not known, as
// AnalysisInputs has it). The page reads these numbers from a module the build makes of this
// header (analysis_module.cmake), so each is written "kName = number" on a line of its own.
enum class AnalysisInput {
  kRe = 0,
  kQes = 1,
  kPowerW = 2,
  kVolts = 3,
  kConeDiameterIn = 4,
  kConeAreaCm2 = 5,
  kXmaxMm = 6,
  kPortDiameterIn = 7,
  kPortCount = 8,
  kPortSpeedLimitMs = 9,
  kCount = 10,  // the array's length
};

// The design as the page keeps it: the last model's values and item 6's last tube, a number a
// slot; the page holds it as it is and hands it back with its inputs. The driver's name travels
// beside it as its bytes. Pure.
std::vector<double> designRecord(const DesignState& state);
// The state that record and name describe, as analyzeLastDesign reads it; a record of another
// length describes no design. Pure.
DesignState designOfRecord(const std::vector<double>& record, std::string driverName);
// The inputs of the page's array (AnalysisInput::kCount values). Pure.
AnalysisInputs inputsOfArray(const double* inputs);

// The analysis of the design with the inputs as JSON: {"problem": reason} where they do not fit
// it (or it is no design), else the design, the figures the analysis used, what it has, the
// crossings, peak and limits, and every curve it has as an array over the grid ("curves"); with
// exports, also each export's extension and text ("exports") in the order the runner writes them.
// Every string byte outside printable ASCII is written \u00XX, so the page reads one character a
// byte. Throws nothing but std::bad_alloc.
std::string analysisJson(const DesignState& design, const AnalysisInputs& inputs, bool exports);

}  // namespace korvane
