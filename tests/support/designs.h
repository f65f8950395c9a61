// Designs for the analysis's tests, each with its response table filled as the design dialogues
// leave it.
#pragma once

#include <string>

#include "state/design_state.h"

namespace korvane::testing {

// Item 1's worked example, WOOFER 8 as measured (re 6, qms 3.8676, qes 0.7735), in the optimum
// vented box of item 2 (6.7441 cubic feet tuned to 19.21 Hz) behind item 6's 3-inch port.
DesignState measuredVentedDesign(const std::string& name = "WOOFER 8");

// A driver from a file (30 Hz, Qts 0.35, Vas 2: no re, qes or qms) in a sealed box of 0.65
// cubic feet.
DesignState loadedSealedDesign(const std::string& name = "SEALED");

}  // namespace korvane::testing
