// Logical palettes and the emulated system palette.
#pragma once
#include "platform/win/types.h"

HPALETTE CreatePalette(const LOGPALETTE* logPalette);
UINT SetPaletteEntries(HPALETTE palette, UINT first, UINT count, const PALETTEENTRY* entries);
UINT GetPaletteEntries(HPALETTE palette, UINT first, UINT count, PALETTEENTRY* entries);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
// Maps the selected palette into the system palette; returns how many system
// entries changed, and broadcasts WM_PALETTECHANGED when any did.
UINT RealizePalette(HDC hdc);
