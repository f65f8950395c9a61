// The analysis tests' designs.
#include "support/designs.h"

#include "response/response_model.h"
#include "support/drivers.h"

namespace korvane::testing {

// Each builder starts from driverState and fills the response table last, after the box values it
// has set.
DesignState measuredVentedDesign(const std::string& name) {
  DesignState state = driverState(name, 30, 0, 1.43625);
  state.re = 6;
  state.qms = 3.8676;
  state.qes = 0.7735;
  // 3.8676 * 0.7735 / 4.6411 gives about 0.6446, which replaces the 0 passed to driverState above.
  state.qts = state.qms * state.qes / (state.qms + state.qes);
  state.boxVolume = 6.7441;
  state.boxTuning = 19.21;
  state.lastTubeDiameter = 3;
  fillVentedTable(state);
  return state;
}

DesignState loadedSealedDesign(const std::string& name) {
  DesignState state = driverState(name, 30, 0.35, 2);
  state.boxVolume = 0.65;
  fillSealedTable(state, 60.5741757619, 0.7066987172);
  return state;
}

}  // namespace korvane::testing
