// The browser front end: the canvas drawn into the page, keys from the page's keyboard handler,
// waits that give the browser back its thread (Asyncify) until a key or a timer wakes the program.
#pragma once

#include "console/frontend.h"

namespace korvane {

class WebFrontend final : public Frontend {
 public:
  // One per page; the page's "Save screen" and PrtSc save the picture this one shows last.
  WebFrontend();
  ~WebFrontend() override;
  WebFrontend(const WebFrontend&) = delete;
  WebFrontend& operator=(const WebFrontend&) = delete;

  // Draws the canvas into the page.
  void show(const Display& display) override;
  // Queues the keys the page has gathered; when it has none, stores changed driver files and
  // then sleeps until a key arrives. Throws nothing of its own.
  void waitKeys(KeyQueue& queue) override;
  // Stores changed driver files, then sleeps for the seconds on a real timer; keys typed
  // meanwhile are queued afterwards, in order.
  void pause(int seconds, KeyQueue& queue) override;
  // The page shows that the program has ended and offers to start it again.
  void restore() override;

  // The picture shown last, or null before the first one. Called by the screenshot export.
  const Display* shown() const { return shown_; }

 private:
  const Display* shown_ = nullptr;
};

}  // namespace korvane
