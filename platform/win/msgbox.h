// Message boxes.
#pragma once
#include "platform/win/types.h"

// MB_OK | MB_ICONEXCLAMATION or MB_YESNO | MB_ICONQUESTION; returns IDOK, IDYES or IDNO.
int MessageBox(HWND owner, const char* text, const char* title, UINT style);
