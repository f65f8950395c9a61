// The response table's frequency loop and bounds, and the record of a model run, shared by the
// vented and sealed models.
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

ModelRecord modelRecord(const DesignState& state, ResponseModel model) {
  ModelRecord record;
  record.model = model;
  record.driverName = state.driverName;
  record.fs = state.fs;
  record.qts = state.qts;
  record.vas = state.vas;
  record.boxVolume = state.boxVolume;
  record.re = state.re;
  record.qms = state.qms;
  record.qes = state.qes;
  return record;
}

}  // namespace korvane
