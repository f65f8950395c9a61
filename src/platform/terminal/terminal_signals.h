// Holding the terminal: its raw mode and screen, and the signal handlers that hand it back on
// every way out and every stop, and take it again once the program is in the foreground.
#pragma once

#include <string_view>

namespace korvane {

// Takes over the terminal on standard input and output: raw mode (Ctrl+C arrives as a key), the
// alternate screen, the cursor hidden, and handlers that put it all back on SIGTERM, SIGHUP,
// SIGINT, the crash signals and every other signal that ends a program, before the signal takes
// its usual course. SIGTSTP, SIGTTIN and SIGTTOU put it back too and then stop the program;
// SIGCONT takes it again when the program is in the foreground. Called by the terminal front end
// only, with no other taking alive. Throws std::runtime_error with a one-line message when the
// settings cannot be read or the wake-up pipe cannot be made.
void takeTerminal();
// Puts the terminal back as it was (modes, main screen, cursor; keys typed meanwhile are dropped)
// and the handlers too. Idempotent.
void releaseTerminal();

// True while the terminal is in the program's modes and screen: not before takeTerminal, not
// while handed back for a stop, not after releaseTerminal.
bool terminalIsOurs();
// True while the terminal is handed back for a stop and not yet taken again: the program was
// continued in the background, and `fg` of a running job sends it no signal.
bool terminalHandedBack();
// While handed back: takes the terminal again if the program is now in the foreground, and then
// asks for a redraw. Never blocks.
void retakeInForeground();

// Readable when a signal wants the waiting program awake: a resize, a stop or a continue.
int wakeDescriptor();
// Empties the wake-up pipe; true when a resize or a taking again asked for the picture to be
// drawn anew since the last call.
bool takeRedrawRequest();

// Writes the bytes to the terminal, waiting where it is slow; gives up silently when it is gone
// (reading tells).
void writeTerminal(std::string_view bytes);

}  // namespace korvane
