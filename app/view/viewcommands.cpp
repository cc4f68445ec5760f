// The zoomed view of the window: its size, painting, the zoom commands and fit mode.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/commands.h"
#include "app/imagewindow.h"
#include "app/view/zoom.h"
#include "app/view/zoomedview.h"

LONG TImageWindow::ViewWidth() const { return ViewLength(Width, View.Factor); }
LONG TImageWindow::ViewHeight() const { return ViewLength(Height, View.Factor); }

void TImageWindow::PaintZoomed(HDC hdc, LONG left, LONG top, LONG cx, LONG cy) {
  if (View.FullScreen) {
    RECT all{left, top, left + cx, top + cy};
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  // The painted rectangle in view pixels, within the zoomed picture.
  const LONG dx = Scroller->XPos - View.OriginX, dy = Scroller->YPos - View.OriginY;
  const LONG v0 = std::max<LONG>(0, left + dx), v1 = std::min<LONG>(ViewWidth(), left + cx + dx);
  const LONG w0 = std::max<LONG>(0, top + dy), w1 = std::min<LONG>(ViewHeight(), top + cy + dy);
  if (v1 <= v0 || w1 <= w0 || !Bits) return;
  const ViewRect rect{v0, w0, v1 - v0, w1 - w0};
  // Through the display's colors: an 8-bit picture's colors, or a 24-bit picture's drawn pixels.
  const ColorTransform* toDisplay = ShownTransform();
  RGBQUAD shownColors[256];
  const RGBQUAD* colors = Is8Bit ? ColorTable : nullptr;
  if (toDisplay && Is8Bit) {
    std::memcpy(shownColors, ColorTable, sizeof shownColors);
    toDisplay->Colors(shownColors, 256);
    colors = shownColors;
  }
  const PictureRows picture{Bits, Width, Height, static_cast<LONG>(DibRowBytes(Width, Is8Bit ? 8 : 24)), colors};
  RenderZoomed(picture, View.Factor, rect, View.Scratch);
  if (toDisplay && !Is8Bit) {
    const LONG stride = ZoomedRowBytes(rect.width);
    BYTE* pixels = View.Scratch.pixels.data();
    toDisplay->Rows(pixels, stride, pixels, stride, rect.width, rect.height);
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = rect.width;
  info.bmiHeader.biHeight = -rect.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(hdc, static_cast<int>(v0 - dx), static_cast<int>(w0 - dy), static_cast<int>(rect.width),
                    static_cast<int>(rect.height), 0, 0, 0, static_cast<UINT>(rect.height), View.Scratch.pixels.data(),
                    &info, DIB_RGB_COLORS);
}

const ColorTransform* TImageWindow::ShownTransform() {
  if (!ColorManage || !ImageLoaded) return nullptr;
  const ColorTransform* t = View.Colors.For(Metadata);
  // A gray profile describes gray levels: only an 8-bit picture's colors are those.
  if (t && t->GrayInput() && !Is8Bit) return nullptr;
  return t;
}

RECT TImageWindow::SelectionOutline() const {
  const LONG dx = Scroller->XPos - View.OriginX, dy = Scroller->YPos - View.OriginY;
  const LONG x0 = std::min(Selection.StartX, Selection.EndX), x1 = std::max(Selection.StartX, Selection.EndX);
  const LONG y0 = std::min(Selection.StartY, Selection.EndY), y1 = std::max(Selection.StartY, Selection.EndY);
  if (View.Factor == 1.0) return RECT{x0 - dx, y0 - dy, x1 - dx, y1 - dy};
  // Around the view pixels that show the image pixels x0..x1, y0..y1.
  const LONG l = ViewStart(x0, View.Factor), t = ViewStart(y0, View.Factor);
  const LONG r = std::max(l, ViewStart(x1 + 1, View.Factor) - 1), b = std::max(t, ViewStart(y1 + 1, View.Factor) - 1);
  return RECT{l - dx, t - dy, r - dx, b - dy};
}

void TImageWindow::SetZoom(double factor, POINT anchor) {
  if (!ImageLoaded) return;
  factor = std::clamp(factor, SmallestZoom, LargestZoom);
  if (ViewLength(Width, factor) > LargestViewSide || ViewLength(Height, factor) > LargestViewSide) return;
  FitLarge = 0;
  if (factor == View.Factor) return;
  // The image point under the anchor stays under it.
  const double ix = (anchor.x + Scroller->XPos - View.OriginX) / View.Factor;
  const double iy = (anchor.y + Scroller->YPos - View.OriginY) / View.Factor;
  View.Factor = factor;
  InvalidateRect(HWindow, nullptr, TRUE);
  const LONG sx = static_cast<LONG>(std::lround(ix * factor - anchor.x));
  const LONG sy = static_cast<LONG>(std::lround(iy * factor - anchor.y));
  FitWindow(std::max<LONG>(0, sx), std::max<LONG>(0, sy));
  UpdateCaption();
}

void TImageWindow::ResetViewForNewPicture() {
  if (!FitMode()) View.Factor = 1.0;
}

void TImageWindow::RefitToClient() {
  RECT client;
  Scroller->SetRange(0, 0);
  GetClientRect(HWindow, &client);
  const double factor = FitFactor(Width, Height, client.right, client.bottom);
  View.Factor = factor;
  InvalidateRect(HWindow, nullptr, TRUE);
  UpdateCaption();
}

namespace {

// The center of the client area: keys and menu items zoom around it.
POINT ClientCenter(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return POINT{r.right / 2, r.bottom / 2};
}

}  // namespace

void TImageWindow::CMZoomIn(RTMessage) { SetZoom(ZoomStepIn(View.Factor), ClientCenter(HWindow)); }

void TImageWindow::CMZoomOut(RTMessage) { SetZoom(ZoomStepOut(View.Factor), ClientCenter(HWindow)); }

void TImageWindow::CMActualSize(RTMessage) {
  if (!ImageLoaded) {
    FitLarge = 0;
    return;
  }
  SetZoom(1.0, ClientCenter(HWindow));
}

void TImageWindow::CMFitToWindow(RTMessage) {
  // One mode, two items: the View menu's and the Options menu's.
  FitLarge = FitMode() ? 0 : 1;
  if (!ImageLoaded) return;
  if (!FitMode()) View.Factor = 1.0;
  InvalidateRect(HWindow, nullptr, TRUE);
  FitWindow();
  UpdateCaption();
}
