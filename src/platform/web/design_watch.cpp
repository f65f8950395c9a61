// Handing the page each new design, and the analysis it asks of one (web_analysis.h), which the
// page calls directly while the program sleeps.
#include "platform/web/design_watch.h"

#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "platform/web/analysis/web_analysis.h"

// The design's record (count doubles) and the driver's name (size bytes), copied by the page.
EM_JS(void, korvane_design_made, (const double* record, int count, const char* name, int size), {
  Module.korvanePage.designMade(HEAPF64.slice(record / 8, record / 8 + count),
                                HEAPU8.slice(name, name + size));
});

namespace korvane {

void DesignWatch::show(const Display& display) {
  if (state_.lastModel.model != ResponseModel::kNone) {
    std::vector<double> record = designRecord(state_);
    if (record != handed_ || state_.lastModel.driverName != handedName_) {
      handed_ = std::move(record);
      handedName_ = state_.lastModel.driverName;
      korvane_design_made(handed_.data(), static_cast<int>(handed_.size()), handedName_.data(),
                          static_cast<int>(handedName_.size()));
    }
  }
  shown_.show(display);
}

}  // namespace korvane

// The analysis of a design the page was handed: its record (count doubles), the driver's name
// (NUL-ended bytes), the page's inputs (AnalysisInput::kCount doubles) and whether to add the
// exports' texts. Returns analysisJson's text, NUL-ended, kept until the next call. It reads
// nothing of the running program, so the page may call it while the program sleeps.
extern "C" EMSCRIPTEN_KEEPALIVE const char* korvane_analyse(const double* record, int count,
                                                            const char* name, const double* inputs,
                                                            int exports) {
  static std::string json;
  const korvane::DesignState design =
      korvane::designOfRecord(std::vector<double>(record, record + count), name);
  json = korvane::analysisJson(design, korvane::inputsOfArray(inputs), exports != 0);
  return json.c_str();
}
