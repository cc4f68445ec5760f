// Window geometry, system metrics, cursor position and mouse capture.
#pragma once
#include "platform/win/types.h"

BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// Sets the whole window's position and size; WM_SIZE is sent from inside when the
// client size changes.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
int GetSystemMetrics(int index);
// A top-level window on the whole screen without frame or menu bar (on), or back to
// the place and size it had (off); WM_SIZE follows a change of the client area.
BOOL SetWindowFullScreen(HWND hwnd, BOOL on);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL GetCursorPos(POINT* point);
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();
