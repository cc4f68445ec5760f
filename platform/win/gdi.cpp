// GDI on the client framebuffer: device contexts, stock objects, pens, brushes,
// lines, fills and DIB transfers.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <set>

#include "platform/win/devicecontext.h"
#include "platform/win/internal.h"

namespace win {
namespace {

// The last argument marks the objects as stock, which makes DeleteObject refuse them. They are
// never put into Objects(), so ResetGdi leaves them alone as well.
struct Stock {
  BrushObject white{RGB(255, 255, 255), false, true};
  BrushObject ltgray{RGB(192, 192, 192), false, true};
  BrushObject gray{RGB(128, 128, 128), false, true};
  BrushObject dkgray{RGB(64, 64, 64), false, true};
  BrushObject black{RGB(0, 0, 0), false, true};
  BrushObject hollow{RGB(0, 0, 0), true, true};
  PenObject whitePen{RGB(255, 255, 255), true};
  PenObject blackPen{RGB(0, 0, 0), true};
};

Stock& Stocks() {
  static Stock s;
  return s;
}

std::set<GdiObject*>& Objects() {
  static std::set<GdiObject*> o;
  return o;
}

std::set<DeviceContext*>& Contexts() {
  static std::set<DeviceContext*> c;
  return c;
}

// Looks the pointer up without dereferencing it, so a handle that has been freed can be tested.
bool ValidDC(HDC hdc) { return hdc && Contexts().count(hdc); }

// Clips each pixel, so callers may pass points outside the client area. R2_XORPEN combines within
// the low 24 bits, and drawing the same line twice restores those bits; other modes simply
// overwrite.
void PutPixel(WindowRec& w, int x, int y, std::uint32_t color, int rop) {
  if (x < 0 || y < 0 || x >= w.clientWidth || y >= w.clientHeight) return;
  std::uint32_t& p = w.pixels[static_cast<std::size_t>(y) * w.clientWidth + x];
  p = rop == R2_XORPEN ? (p ^ color) & 0xFFFFFF : color;
}

}  // namespace

// The context must be entered in Contexts(), or the drawing calls refuse it. It points to its pen,
// brush and palette without owning them.
HDC NewDeviceContext(HWND hwnd) {
  auto* dc = new DeviceContext;
  dc->hwnd = hwnd;
  dc->pen = &Stocks().blackPen;
  dc->brush = &Stocks().white;
  dc->palette = DefaultPalette();
  Contexts().insert(dc);
  return dc;
}

void FreeDeviceContext(HDC hdc) {
  // Erasing first makes a second free, or an unknown handle, do nothing.
  if (Contexts().erase(hdc)) delete hdc;
}

void ResetGdi() {
  for (DeviceContext* dc : Contexts()) delete dc;
  Contexts().clear();
  for (GdiObject* o : Objects()) delete o;
  Objects().clear();
}

void RegisterGdiObject(GdiObject* o) { Objects().insert(o); }

bool IsGdiObject(GdiObject* o) { return Objects().count(o) > 0; }

}  // namespace win

using namespace win;

int GetDeviceCaps(HDC, int index) {
  switch (index) {
    case BITSPIXEL:
      return Metrics().displayBits;
    case PLANES:
      return 1;
    default:
      return 0;
  }
}

HGDIOBJ GetStockObject(int index) {
  Stock& s = Stocks();
  switch (index) {
    case WHITE_BRUSH:
      return &s.white;
    case LTGRAY_BRUSH:
      return &s.ltgray;
    case GRAY_BRUSH:
      return &s.gray;
    case DKGRAY_BRUSH:
      return &s.dkgray;
    case BLACK_BRUSH:
      return &s.black;
    case NULL_BRUSH:
      return &s.hollow;
    case WHITE_PEN:
      return &s.whitePen;
    case BLACK_PEN:
      return &s.blackPen;
    default:
      return nullptr;
  }
}

// Style and width are ignored; LineTo draws single pixels in the pen's color.
HPEN CreatePen(int, int, COLORREF color) {
  auto* p = new PenObject(color);
  RegisterGdiObject(p);
  return p;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new BrushObject(color, false);
  RegisterGdiObject(b);
  return b;
}

// Returns the object replaced, so that the caller can select it again later. The kind decides
// which slot is changed.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  if (!ValidDC(hdc) || !object) return nullptr;
  switch (object->kind) {
    case GdiObject::Kind::Pen: {
      HGDIOBJ old = hdc->pen;
      hdc->pen = static_cast<HPEN>(object);
      return old;
    }
    case GdiObject::Kind::Brush: {
      HGDIOBJ old = hdc->brush;
      hdc->brush = static_cast<HBRUSH>(object);
      return old;
    }
    case GdiObject::Kind::Palette:
      return nullptr;  // palettes go through SelectPalette
  }
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  // Membership is tested before isStock is read, so a pointer that is not registered is never
  // dereferenced.
  if (!object || !IsGdiObject(object) || object->isStock) return FALSE;
  // An object still selected into a DC stays valid for that DC's lifetime.
  for (DeviceContext* dc : Contexts())
    if (dc->pen == object || dc->brush == object || dc->palette == object) return FALSE;
  // Must leave the set before it is deleted, or ResetGdi would delete it a second time.
  Objects().erase(object);
  delete object;
  return TRUE;
}

int SetROP2(HDC hdc, int mode) {
  if (!ValidDC(hdc)) return 0;
  int old = hdc->rop2;
  hdc->rop2 = mode;
  return old;
}

DWORD MoveTo(HDC hdc, int x, int y) {
  if (!ValidDC(hdc)) return 0;
  // The old position is packed into 16-bit halves, x in the low word: (3, 5) gives 0x00050003.
  DWORD old = static_cast<DWORD>(MAKELONG(static_cast<WORD>(hdc->pos.x), static_cast<WORD>(hdc->pos.y)));
  hdc->pos = POINT{x, y};
  return old;
}

BOOL LineTo(HDC hdc, int x, int y) {
  if (!ValidDC(hdc)) return FALSE;
  WindowRec* w = Lookup(hdc->hwnd);
  int x0 = hdc->pos.x, y0 = hdc->pos.y;
  // The position moves even when the window no longer exists and nothing can be drawn.
  hdc->pos = POINT{x, y};
  if (!w) return TRUE;
  std::uint32_t color = ToPixel(hdc->pen ? hdc->pen->color : 0);
  // Bresenham from the current position up to, not including, the end point.
  int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
  int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
  // From (0, 0) to (4, 2), dx is 4, dy is -2 and err starts at 2; the pixels set are (0, 0), (1,
  // 1), (2, 1) and (3, 2).
  int err = dx + dy;
  int cx = x0, cy = y0;
  RECT touched{std::min(x0, x), std::min(y0, y), std::max(x0, x) + 1, std::max(y0, y) + 1};
  // Equal start and end points draw nothing.
  while (cx != x || cy != y) {
    PutPixel(*w, cx, cy, color, hdc->rop2);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      cx += sx;
    }
    if (e2 <= dx) {
      err += dx;
      cy += sy;
    }
  }
  ClientChanged(*w, touched);
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!ValidDC(hdc) || !rect || !brush) return 0;
  WindowRec* w = Lookup(hdc->hwnd);
  // A missing window or a hollow brush counts as success; 0 is kept for bad arguments.
  if (!w || brush->isHollow) return 1;
  // Clipping to the client area comes first because the fill below writes to the pixels without
  // further checks.
  RECT c{std::max(rect->left, 0), std::max(rect->top, 0), std::min(rect->right, w->clientWidth),
         std::min(rect->bottom, w->clientHeight)};
  if (c.right <= c.left || c.bottom <= c.top) return 1;
  std::uint32_t color = ToPixel(brush->color);
  if (LowColorDisplay()) color = SystemPaletteColor(NearestSystemIndex(color));
  for (int y = c.top; y < c.bottom; ++y)
    std::fill_n(w->pixels.begin() + static_cast<std::ptrdiff_t>(y) * w->clientWidth + c.left, c.right - c.left, color);
  ClientChanged(*w, c);
  return 1;
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, int cx, int cy, int xSrc, int ySrc, UINT startScan, UINT scans,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
  if (!ValidDC(hdc) || !bits || !info || cx <= 0 || cy <= 0) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 ||
      (h.biBitCount != 8 && h.biBitCount != 24) || h.biCompression != BI_RGB)
    return 0;
  WindowRec* w = Lookup(hdc->hwnd);
  // With the window gone, the scans are still reported as set.
  if (!w) return static_cast<int>(scans);
  const long width = h.biWidth;
  const long height = std::labs(static_cast<long>(h.biHeight));
  const bool topDown = h.biHeight < 0;
  // DIB rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes and give (120 + 31) / 32 * 4
  // = 16.
  const long rowBytes = ((width * h.biBitCount + 31) / 32) * 4;
  const BYTE* base = static_cast<const BYTE*>(bits);

  // Colors of the 256 indexes, as they show on this display.
  std::array<std::uint32_t, 256> lut{};
  const bool low = LowColorDisplay();
  if (h.biBitCount == 8) {
    // The color table follows the header, whose own biSize is used so that longer headers work
    // too.
    const void* table = reinterpret_cast<const BYTE*>(info) + h.biSize;
    // A count of 0 means the full 256. Indexes past a shorter table stay 0, which is black.
    int entries = h.biClrUsed ? static_cast<int>(std::min<DWORD>(h.biClrUsed, 256)) : 256;
    for (int i = 0; i < entries; ++i) {
      std::uint32_t c;
      if (usage == DIB_PAL_COLORS) {
        // Here the table holds 16-bit indexes into the context's palette instead of colors; an
        // index beyond the palette shows black.
        WORD pi = static_cast<const WORD*>(table)[i];
        PaletteObject* pal = hdc->palette;
        if (pal && pi < pal->entries.size()) {
          const PALETTEENTRY& e = pal->entries[pi];
          // A realized palette already knows its system indexes. Entries without one fall back to
          // the nearest match.
          if (low && pal->realized && pi < pal->systemIndex.size())
            c = SystemPaletteColor(pal->systemIndex[pi]);
          else {
            c = (std::uint32_t(e.peRed) << 16) | (std::uint32_t(e.peGreen) << 8) | e.peBlue;
            if (low) c = SystemPaletteColor(NearestSystemIndex(c));
          }
        } else {
          c = 0;
        }
      } else {
        const RGBQUAD& q = static_cast<const RGBQUAD*>(table)[i];
        c = (std::uint32_t(q.rgbRed) << 16) | (std::uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
        if (low) c = SystemPaletteColor(NearestSystemIndex(c));
      }
      lut[static_cast<std::size_t>(i)] = c;
    }
  }

  // Destination columns and rows that are both inside the client area and map to
  // source pixels that exist.
  const long firstScan = startScan, lastScan = std::min<long>(startScan + scans, height);  // exclusive
  std::unique_ptr<std::uint32_t[]> cache;  // low-color nearest matches of true colors
  for (int j = 0; j < cy; ++j) {
    int dy = yDest + j;
    if (dy < 0 || dy >= w->clientHeight) continue;
    // The destination runs downward while source rows count upward: with ySrc 0 and cy 10, the
    // first line takes row 9 and the last row 0.
    long srcRow = static_cast<long>(ySrc) + cy - 1 - j;  // counted from the DIB's bottom row
    if (srcRow < firstScan || srcRow >= lastScan) continue;
    long memRow = topDown ? (height - 1 - srcRow) : srcRow;
    // For a bottom-up DIB, bits begins at row startScan: with startScan 20, source row 25 is the
    // sixth row in memory, offset 5.
    long offsetRow = topDown ? memRow : memRow - firstScan;
    if (offsetRow < 0) continue;
    const BYTE* row = base + offsetRow * rowBytes;
    // Skips columns left of the client area or of the source: with xDest -3 and xSrc 0, i starts
    // at 3, which is client column 0.
    int i0 = std::max({0, -xDest, -xSrc});
    int i1 = std::min<long>({static_cast<long>(cx), static_cast<long>(w->clientWidth - xDest), width - xSrc});
    if (i1 <= i0) continue;
    std::uint32_t* out = w->pixels.data() + static_cast<std::size_t>(dy) * w->clientWidth + xDest;
    if (h.biBitCount == 8) {
      const BYTE* in = row + xSrc;
      for (int i = i0; i < i1; ++i) out[i] = lut[in[i]];
    } else {
      const BYTE* in = row + static_cast<long>(xSrc) * 3;
      for (int i = i0; i < i1; ++i) {
        const BYTE* p = in + static_cast<std::ptrdiff_t>(i) * 3;
        // The bytes lie in the order blue, green, red and are turned into 0xRRGGBB.
        std::uint32_t c = (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
        if (low) {
          if (!cache) {
            // Allocated at the first pixel that needs it and kept for this call only. 32768 slots
            // cover 5 bits per channel, and 0xFFFFFFFF marks an empty slot.
            cache.reset(new std::uint32_t[32768]);
            std::fill_n(cache.get(), 32768, 0xFFFFFFFFu);
          }
          // Keeps the top 5 bits of each channel: 0xFF8040 gives 0x7C00 | 0x200 | 0x08 = 0x7E08.
          // Colors sharing a key all get the match found for the first of them.
          std::uint32_t key = ((c >> 9) & 0x7C00) | ((c >> 6) & 0x3E0) | ((c >> 3) & 0x1F);
          if (cache[key] == 0xFFFFFFFFu) cache[key] = SystemPaletteColor(NearestSystemIndex(c));
          c = cache[key];
        }
        out[i] = c;
      }
    }
  }
  // Clipped to the client area but not to the source, so the area reported may be larger than the
  // pixels written.
  RECT touched{std::max(xDest, 0), std::max(yDest, 0), std::min(xDest + cx, w->clientWidth),
               std::min(yDest + cy, w->clientHeight)};
  if (touched.right > touched.left && touched.bottom > touched.top) ClientChanged(*w, touched);
  return static_cast<int>(scans);
}
