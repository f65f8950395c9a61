// The terminal front end: the 80 x 25 picture drawn in a text terminal, keys read from it raw.
// Needs nothing but POSIX terminal calls.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>

#include "console/frontend.h"
#include "platform/terminal/terminal_painter.h"

namespace korvane {

// What F12 does, handed over by the program's executable: called while the program waits, it
// returns the line the terminal's title shows.
using ExportKeyAction = std::function<std::string()>;

class TerminalFrontend final : public Frontend {
 public:
  // Takes over the terminal on standard input and output (see takeTerminal in terminal_signals.h:
  // raw mode, the alternate screen, handlers that put it back on every signal that ends or stops
  // the program). Once the program is in the foreground again after a stop, the terminal is taken
  // again and the whole picture drawn anew, the terminal's size checked first, at the next show
  // or wait. Throws std::runtime_error with a one-line message when standard input or output is
  // no terminal, the terminal is smaller than 80 x 25, or another TerminalFrontend is alive.
  // Graphic cells are braille where the locale (LC_ALL, LC_CTYPE, LANG) is in UTF-8, else ASCII,
  // so that no byte above 127 is sent. onExportKey is what F12 does (nothing when empty).
  explicit TerminalFrontend(ExportKeyAction onExportKey = {});
  // Restores the terminal (see restore).
  ~TerminalFrontend() override;
  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  // Draws the cells that changed since the last show in one write (everything the first time and
  // after a resize or a stop; nothing while continued in the background), the 80 x 25 grid
  // centred on a larger terminal with blank around it. While the terminal is smaller than 80 x 25
  // it shows a message fitted to its size (tooSmallLines) and blocks until it is big enough again.
  // Throws ProgramEnded on Ctrl+C or a lost terminal then.
  void show(const Display& display) override;
  // Reads and decodes what was typed, waiting in poll until a key is queued, drawing the last
  // picture anew there after a resize or a stop. F12 calls the export action once the program
  // has taken every key typed before it, and its line becomes the terminal's title (but on the
  // Linux console, which has none); keys typed after it wait meanwhile. While continued in the
  // background it wakes every 100 ms to see whether it is in the foreground again (`fg` sends no
  // signal). A lone Esc is told from the start of a key's sequence by waiting about 50 ms for more.
  // Throws ProgramEnded on Ctrl+C, when the terminal is gone, and after restore.
  void waitKeys(KeyQueue& queue) override;
  // Blocks until the seconds have passed on the monotonic clock, queueing keys meanwhile. Throws
  // as waitKeys.
  void pause(int seconds, KeyQueue& queue) override;
  // Leaves the alternate screen, shows the cursor, puts the terminal modes and the signal
  // handlers back (releaseTerminal), and the title as it was before F12 changed it, where the
  // terminal keeps titles on a stack. Idempotent; later show calls draw nothing.
  void restore() override;
  // Reads what has been typed, without waiting, and keeps it for waitKeys: true once Ctrl+C is
  // among it or the terminal is gone. Never throws.
  bool endRequested() override;

 private:
  void receive(KeyQueue& queue, int timeoutMs);
  void readInput();
  bool readSome();
  void decodePending(KeyQueue& queue);
  void deliver(KeyQueue& queue);
  void exportDesign();
  void handleRedraw();
  void waitUntilBigEnough();
  void paint();

  GraphicCells graphics_;   // braille, or ASCII for a terminal not in UTF-8
  ScreenCells wanted_;      // what the console shows
  ScreenCells shown_;       // what the terminal shows
  bool shownOnce_ = false;  // wanted_ holds a picture
  bool fullRedraw_ = true;  // the terminal's picture is unknown: clear and draw all
  GridOrigin origin_;       // where the grid stands, fixed at each full redraw
  bool active_ = true;
  bool ended_ = false;   // endRequested found Ctrl+C or a lost terminal
  std::string pending_;  // the start of an escape sequence whose tail may still come
  std::chrono::steady_clock::time_point pendingSince_;
  std::deque<std::string> decoded_;  // keys not yet queued: those from an F12 on
  ExportKeyAction exportKey_;
  bool hasTitle_;              // not the Linux console, which prints what it cannot parse
  bool titleChanged_ = false;  // the terminal's own title is on its stack
};

}  // namespace korvane
