// The message queue: posting, sending, peeking, waiting and dispatching.
#pragma once
#include "platform/win/types.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the next message for hwnd (any window when hwnd is null) without waiting.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Waits for the next message; returns 0 for WM_QUIT.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
// Sleeps until a message for hwnd (any window when null) can be taken: posted, a
// paint, or a due timer of that window. Returns at once when one is there, and may
// return early after outside events that posted nothing; callers loop.
void WaitMessage(HWND hwnd);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
DWORD GetTickCount();
