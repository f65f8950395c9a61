// The browser front end: the canvas drawn into the page, keys from the page's keyboard handler,
// waits that give the browser back its thread (Asyncify) until a key or a timer wakes the program.
#pragma once

#include "console/frontend.h"

namespace korvane {

class WebFrontend final : public Frontend {
 public:
  // Draws the display into the page, the text screen with the program's font.
  void show(const Display& display) override;
  // Queues the keys the page has gathered; when it has none, sleeps until a key arrives. A
  // screenshot asked for meanwhile is saved and the sleep goes on. Throws nothing of its own.
  void waitKeys(KeyQueue& queue) override;
  // Sleeps for the seconds on a real timer, saving a screenshot asked for meanwhile; keys typed
  // meanwhile are queued afterwards, in order.
  void pause(int seconds, KeyQueue& queue) override;
  // The page shows that the program has ended and offers to start it again.
  void restore() override;

 private:
  // Hands the page the PNG of the display shown last when the user asked for one (PrtSc, "Save
  // screen"), as korvane-replay --image writes it.
  void saveScreenIfAsked() const;

  const Display* shown_ = nullptr;
};

}  // namespace korvane
