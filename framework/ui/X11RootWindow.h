#pragma once

// The root window of the X display the program runs on, for the window
// manager hints that name it (a window transient for its group); 0 on
// another window system or without an Xlib display.

namespace fw {

unsigned long X11RootWindow();

} // namespace fw
