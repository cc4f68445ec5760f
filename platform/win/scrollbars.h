// Scroll bars: a window's own (SB_HORZ, SB_VERT) and scroll bar controls (SB_CTL).
#pragma once
#include "platform/win/types.h"

// A window's own bar shows when its range is not empty and hides when it is;
// either changes the client area and sends WM_SIZE.
void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
