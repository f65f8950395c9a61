// The headless front end.
#include "platform/headless/headless_frontend.h"

#include <utility>

namespace korvane {

HeadlessFrontend::HeadlessFrontend(std::string keys, std::ostream* screens)
    : keys_(std::move(keys)), screens_(screens) {}

void HeadlessFrontend::waitKeys(KeyQueue& queue) {
  // Recorded before the check for a next key, so the wait at which the script runs out still
  // appears in the record.
  record("--- key");
  if (next_ == keys_.size()) throw ScriptEnded{};
  // next_ is the read position in keys_, and each wait queues just one key.
  queue.push(nextKey(keys_, next_));
}

void HeadlessFrontend::pause(int seconds, KeyQueue&) {
  record("--- pause " + std::to_string(seconds));
}

void HeadlessFrontend::record(const std::string& header) {
  // Without a stream, waits and pauses leave no record.
  if (screens_ == nullptr) return;
  *screens_ << header << '\n';
  for (int row = 1; row <= kGridRows; ++row) *screens_ << screenRow(shown_, row) << '\n';
}

}  // namespace korvane
