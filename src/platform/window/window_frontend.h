// The SDL2 window front end: the canvas in a resizable window at the 4:3 shape it was drawn for,
// every canvas row the same height, keys from the keyboard, Alt+Enter for full screen, PrtSc for
// a screenshot and F12 for the design's exports, whose outcome the title shows for two seconds.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "console/frontend.h"

namespace korvane {

// What F12 does, handed over by the program's executable: called while the program waits, it
// returns the line the title shows.
using ExportKeyAction = std::function<std::string()>;

class WindowFrontend final : public Frontend {
 public:
  // Opens the window "KORVANE" at the largest size that fits the desktop. Returns null, with the
  // reason in problem, when no display can be opened: none is named (DISPLAY, WAYLAND_DISPLAY or
  // SDL_VIDEODRIVER), libSDL2 cannot be loaded (it is opened here, not linked), or SDL finds only
  // its offscreen or dummy driver, which count as no display unless SDL_VIDEODRIVER names them.
  // Called once, by the executable; onExportKey is what F12 does (nothing when empty).
  static std::unique_ptr<WindowFrontend> open(std::string& problem,
                                              ExportKeyAction onExportKey = {});
  ~WindowFrontend() override;

  // Draws the display and presents it; expose and resize redraw this picture later on their own.
  void show(const Display& display) override;
  // Handles window events in order and returns once one of them queued a key, waiting in
  // SDL_WaitEvent for each (with a time-out only while the title shows a message); F12 calls the
  // export action there and shows its line in the title. Throws ProgramEnded when the window is
  // closed, std::runtime_error when SDL cannot wait.
  void waitKeys(KeyQueue& queue) override;
  // Waits the seconds in SDL_WaitEventTimeout, queuing every key pressed meanwhile. Throws
  // ProgramEnded when the window is closed.
  void pause(int seconds, KeyQueue& queue) override;
  // Closes the window; later calls do nothing.
  void restore() override;
  // True when the window has been closed (its events stay queued for waitKeys). Never blocks.
  bool endRequested() override;

 private:
  struct Window;
  explicit WindowFrontend(std::unique_ptr<Window> window);
  std::unique_ptr<Window> window_;
};

}  // namespace korvane
