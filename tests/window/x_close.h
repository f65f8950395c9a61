// Closing a window on an X display the way a window manager's close button does, for the test
// that runs the program under Xvfb (which has no window manager).
#pragma once

#include <string>

namespace korvane::testing {

// Sends the window the WM_DELETE_WINDOW message and waits until the server has passed it on.
// False when the display cannot be opened.
bool closeXWindow(const std::string& display, unsigned long window);

}  // namespace korvane::testing
