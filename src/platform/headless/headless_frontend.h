// The headless front end: keys from a script, one at a time, and a record of every wait.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "console/frontend.h"

namespace korvane {

class HeadlessFrontend : public Frontend {
 public:
  // screens, when given, receives a header and the 25 screen lines at every wait.
  explicit HeadlessFrontend(std::vector<std::string> keys, std::ostream* screens = nullptr);

  void show(const Display& display) override { shown_ = &display; }
  // Hands over the next key of the script when blocking; throws ScriptEnded when none is left.
  void takeKeys(KeyQueue& queue, bool block) override;
  // Time does not pass; the pause is only recorded.
  void pause(int seconds, KeyQueue& queue) override;
  void restore() override {}

  std::size_t keysLeft() const { return keys_.size() - next_; }

 private:
  void record(const std::string& header);

  std::vector<std::string> keys_;
  std::size_t next_ = 0;
  std::ostream* screens_;
  const Display* shown_ = nullptr;
};

}  // namespace korvane
