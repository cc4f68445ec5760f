// GDI on a window's client framebuffer: device contexts, stock objects, pens and
// brushes, lines, rectangle fills and DIB transfers.
#pragma once
#include <vector>

#include "platform/win/types.h"

struct GdiObject {
  enum class Kind { Pen, Brush, Palette };
  explicit GdiObject(Kind k, bool stock = false) : kind(k), isStock(stock) {}
  virtual ~GdiObject() = default;
  Kind kind;
  bool isStock;
};
struct PenObject : GdiObject {
  PenObject(COLORREF c, bool stock = false) : GdiObject(Kind::Pen, stock), color(c) {}
  COLORREF color;
};
struct BrushObject : GdiObject {
  BrushObject(COLORREF c, bool hollow, bool stock = false)
      : GdiObject(Kind::Brush, stock), color(c), isHollow(hollow) {}
  COLORREF color;
  bool isHollow;
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
  // System palette index of each entry after a realization (low-color display).
  std::vector<int> systemIndex;
  bool realized = false;
};

int GetDeviceCaps(HDC hdc, int index);
HGDIOBJ GetStockObject(int index);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int SetROP2(HDC hdc, int mode);
DWORD MoveTo(HDC hdc, int x, int y);
// Draws from the current position up to but not including (x, y).
BOOL LineTo(HDC hdc, int x, int y);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// Bottom-up DIB source: (xSrc, ySrc) is the lower-left corner of the source
// rectangle counted from the DIB's bottom row; (xDest, yDest) the upper-left corner
// of the destination. Returns the number of scans set.
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, int cx, int cy, int xSrc, int ySrc, UINT startScan, UINT scans,
                      const void* bits, const BITMAPINFO* info, UINT usage);
