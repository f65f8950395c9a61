// A state record holding just a driver, for tests of what is computed from one.
#pragma once

#include <string>
#include <utility>

#include "state/design_state.h"

namespace korvane::testing {

inline DesignState driverState(std::string name, double fs, double qts, double vas) {
  DesignState state;
  state.driverName = std::move(name);
  state.fs = fs;
  state.qts = qts;
  state.vas = vas;
  return state;
}

}  // namespace korvane::testing
