// The program's keys: the menu commands they send, and what a key does in the view.
#pragma once
#include "platform/win/types.h"

// The command a key sends as a menu item would, or 0. Shift and Ctrl as they were.
UINT CommandOfKey(WPARAM key, bool control, bool shift);
// The view is scrolled by this many pixels a wheel notch, and an arrow key as much.
constexpr LONG NotchPixels = 48;
