// The Xlib error handler for events sent to a window that is gone, bound from libX11 at run time.
#include "platform/window/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "platform/loader/shared_library.h"

namespace korvane {
namespace {

XErrorHandler previousHandler = nullptr;

int passOverGoneWindow(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void passOverEventsToGoneWindows() {
  // The same soname SDL opens, so one handler serves both.
  static SharedLibrary xlib("libX11.so.6");
  decltype(&::XSetErrorHandler) setErrorHandler = nullptr;
  xlib.bind("XSetErrorHandler", setErrorHandler);
  if (setErrorHandler == nullptr || previousHandler != nullptr) return;
  previousHandler = setErrorHandler(passOverGoneWindow);
}

}  // namespace korvane
