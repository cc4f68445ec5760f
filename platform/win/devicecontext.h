// Device contexts (inside platform/win only).
#pragma once
#include <vector>

#include "platform/win/gdi.h"
#include "platform/win/types.h"

struct DeviceContext {
  HWND hwnd = nullptr;  // null: the screen
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HPALETTE palette = nullptr;
  bool paletteBackground = false;
  int rop2 = R2_COPYPEN;
  POINT pos{};
};

namespace win {
HDC NewDeviceContext(HWND hwnd);
void FreeDeviceContext(HDC hdc);
HPALETTE DefaultPalette();
}  // namespace win
