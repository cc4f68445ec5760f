// The clipboard, holding CF_DIB blocks of global memory.
#pragma once
#include "platform/win/types.h"

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HGLOBAL SetClipboardData(UINT format, HGLOBAL block);  // the clipboard owns the block afterwards
HGLOBAL GetClipboardData(UINT format);                 // still the clipboard's
BOOL IsClipboardFormatAvailable(UINT format);
