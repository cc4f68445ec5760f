// Window timers: WM_TIMER with the timer id in wParam.
#pragma once
#include "platform/win/types.h"

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, void* callback);  // 0 when no timer can be had
BOOL KillTimer(HWND hwnd, UINT id);
