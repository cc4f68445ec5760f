// Global memory blocks (used for the clipboard).
#pragma once
#include "platform/win/types.h"

HGLOBAL GlobalAlloc(UINT flags, DWORD size);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);  // 0 on success
DWORD GlobalSize(HGLOBAL block);
DWORD GlobalCompact(DWORD minFree);
