// korvane-bench-blank-xlib-window: a window with nothing but Xlib, for the floor beneath SDL's
// figures: one window of the given size whose background is korvane's lit colour, mapped, then
// X's event wait until it is told to end (SIGTERM ends it).
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: korvane-bench-blank-xlib-window WIDTH HEIGHT\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("korvane-bench-blank-xlib-window: no display\n", stderr);
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(
      display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(std::atoi(argv[1])),
      static_cast<unsigned>(std::atoi(argv[2])), 0, 0, 0xEEEEEE);
  XStoreName(display, window, "BLANK");
  XMapWindow(display, window);
  XFlush(display);
  XEvent event;
  for (;;) XNextEvent(display, &event);
}
