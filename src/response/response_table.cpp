// The response table's frequency loop and bounds, shared by the vented and sealed models.
#include "response/response_model.h"

namespace korvane {

void fillResponseTable(DesignState& state, const std::function<double(int freqHz)>& levelAt) {
  for (state.freqHz = kFirstResponseHz; state.freqHz <= kLastResponseHz;
       state.freqHz += kResponseStepHz) {
    double& entry = state.responseDb[state.freqHz];
    entry = levelAt(state.freqHz);
    if (kResponseFloorDb > entry) entry = kResponseFloorDb;
    if (kResponseCeilingDb < entry) entry = kResponseCeilingDb;
  }
}

}  // namespace korvane
