// Keeps one harmless X protocol error from ending the program when the window is closed.
#pragma once

namespace korvane {

// To be called before SDL starts. SDL wakes its own wait for events by sending its window a
// message over a second connection to the X server; when the window has just been closed, the
// server may take that message after the window is gone and answer it with an error, which
// Xlib's default handler would report and end the program for. Installs an Xlib error handler
// that passes over a missing window named by a sent event and hands every other error to the
// handler before it. Does nothing where Xlib cannot be opened.
void passOverEventsToGoneWindows();

}  // namespace korvane
