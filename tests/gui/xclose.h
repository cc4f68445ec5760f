// Asking a window to close as its close box would: the WM_DELETE_WINDOW client
// message, which no xdotool command sends. libX11 is loaded when needed, so the
// tests build without its development files.
#pragma once
#include <string>

namespace gui {

bool SendDeleteWindow(const std::string& display, unsigned long window);

}  // namespace gui
