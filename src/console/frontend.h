// The interface every front end implements: show the console's picture, deliver keys, wait.
#pragma once

#include "console/display.h"
#include "console/keys.h"

namespace korvane {

class Frontend {
 public:
  virtual ~Frontend() = default;
  // Shows the display; called only when the console is about to block.
  virtual void show(const Display& display) = 0;
  // Blocks until at least one key is queued, then returns with every key pressed so far queued.
  // Called only when the queue is empty. May throw ProgramEnded (the window was closed, Ctrl+C)
  // or ScriptEnded (headless).
  virtual void waitKeys(KeyQueue& queue) = 0;
  // Waits the seconds; keys pressed meanwhile are queued, not lost.
  virtual void pause(int seconds, KeyQueue& queue) = 0;
  // Puts the display back as it was when the program started.
  virtual void restore() = 0;
  // Never blocks: true once the user has asked to end the program (Ctrl+C, the window closed),
  // for long waits outside the front end, such as a print on a slow spooler. Keys typed meanwhile
  // are kept for waitKeys. A front end that cannot tell says false.
  virtual bool endRequested() { return false; }
};

// Thrown by endProgram, and by a front end when the user closes the program from outside
// (closing the window, Ctrl+C): runProgram catches it, restores the display and returns, and the
// executable exits 0.
struct ProgramEnded {};

// Thrown by the headless front end when the key script has no key left. Not a Failure: the error
// trap never catches it; runProgram ends the run there.
struct ScriptEnded {};

}  // namespace korvane
