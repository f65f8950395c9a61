// A state record holding just a driver, for tests of what is computed from one.
#pragma once

#include <string>
#include <utility>

#include "state/design_state.h"

namespace korvane::testing {

// A driver file whose quoted name would reset the printer, ask for 999 copies and feed a page were
// it printed as it is; fs 30, qts 0.4 and vas 2.
inline const std::string kHostileName =
    "\x1b%-12345X@PJL SET COPIES=999\r\n\x1b"
    "E\f\x7f\x9b"
    "END";
inline const std::string kHostileFile = "\"" + kHostileName + "\"\r\n30\r\n0.4\r\n2\r\n";
// The name as the screen shows it, and the printer prints it: a blank for every control byte.
inline constexpr const char* kHostileShown = " %-12345X@PJL SET COPIES=999   E   END";

inline DesignState driverState(std::string name, double fs, double qts, double vas) {
  DesignState state;
  state.driverName = std::move(name);
  state.fs = fs;
  state.qts = qts;
  state.vas = vas;
  return state;
}

}  // namespace korvane::testing
