// The keyboard: the state of Shift and Ctrl as of the last key reported, and the
// windows that take keys themselves.
#pragma once
#include "platform/win/types.h"

// The high bit is set while the key (VK_SHIFT, VK_CONTROL) was down at the last key
// or mouse wheel a backend reported.
SHORT GetKeyState(int virtualKey);
// From now on the window takes every key as WM_KEYDOWN and the wheel as
// WM_MOUSEWHEEL / WM_MOUSEHWHEEL, and scrolls by them itself.
void TakeKeys(HWND window);
