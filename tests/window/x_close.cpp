// WM_DELETE_WINDOW through Xlib; kept apart so Xlib's macros stay out of the test's code.
#include "x_close.h"

#include <X11/Xlib.h>

namespace korvane::testing {

bool closeXWindow(const std::string& display, unsigned long window) {
  ::Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, window, False, NoEventMask, &event);
  XSync(x, False);
  XCloseDisplay(x);
  return true;
}

}  // namespace korvane::testing
