// Client messages that no xdotool command sends: asking a window to close as its
// close box would (WM_DELETE_WINDOW), and asking the window manager to maximize or
// restore it (_NET_WM_STATE). libX11 is loaded when needed, so the tests build
// without its development files.
#pragma once
#include <string>

namespace gui {

bool SendDeleteWindow(const std::string& display, unsigned long window);
bool SendMaximize(const std::string& display, unsigned long window, bool maximize);

}  // namespace gui
