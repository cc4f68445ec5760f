// Message boxes.
#pragma once
#include "platform/win/types.h"

// MB_OK | MB_ICONEXCLAMATION, or MB_YESNO or MB_YESNOCANCEL with MB_ICONQUESTION; returns
// IDOK, IDYES, IDNO or IDCANCEL. Without a backend a question is answered No.
int MessageBox(HWND owner, const char* text, const char* title, UINT style);
