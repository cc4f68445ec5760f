// The help viewer.
#pragma once
#include "platform/win/types.h"

BOOL WinHelp(HWND owner, const char* helpFile, UINT command, DWORD data);
