// The page's analysis panel follows the program's designs: a front end that hands the page each
// new design before the program waits, and the analysis the page asks of a design it was handed.
#pragma once

#include <string>
#include <vector>

#include "console/frontend.h"
#include "state/design_state.h"

namespace korvane {

// Shows through the front end it wraps, and before each picture hands the page the design the
// program last computed (web_analysis.h's record and the driver's name) when it is new since the
// last picture: a design, or item 6's tube that its port takes by default. Nothing of the program
// changes; the page's console shows nothing of it. Installed by the page's program (app).
class DesignWatch final : public Frontend {
 public:
  DesignWatch(Frontend& shown, const DesignState& state) : shown_(shown), state_(state) {}
  void show(const Display& display) override;
  void waitKeys(KeyQueue& queue) override { shown_.waitKeys(queue); }
  void pause(int seconds, KeyQueue& queue) override { shown_.pause(seconds, queue); }
  void restore() override { shown_.restore(); }
  bool endRequested() override { return shown_.endRequested(); }

 private:
  Frontend& shown_;
  const DesignState& state_;
  std::vector<double> handed_;  // the record the page was handed last
  std::string handedName_;
};

}  // namespace korvane
