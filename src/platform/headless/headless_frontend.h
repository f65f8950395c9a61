// The headless front end: keys from a script, one at a time, and a record of every wait.
#pragma once

#include <ostream>
#include <string>

#include "console/frontend.h"

namespace korvane {

class HeadlessFrontend : public Frontend {
 public:
  // keys: key texts one after another, as parseKeyScript gives them. screens, when given,
  // receives a header and the 25 screen lines at every wait.
  explicit HeadlessFrontend(std::string keys, std::ostream* screens = nullptr);

  // Keeps a copy: what the runner writes at the end is the picture shown at the last wait, input
  // mark included, not the display as the program left it when the run unwound.
  void show(const Display& display) override { shown_ = display; }
  // Records the wait and hands over the next key of the script; throws ScriptEnded when none is
  // left.
  void waitKeys(KeyQueue& queue) override;
  // Time does not pass; the pause is only recorded.
  void pause(int seconds, KeyQueue& queue) override;
  void restore() override {}

  // The display as it was last shown; blank before the first show.
  const Display& lastShown() const { return shown_; }

 private:
  void record(const std::string& header);

  std::string keys_;
  std::size_t next_ = 0;
  std::ostream* screens_;
  Display shown_;
};

}  // namespace korvane
