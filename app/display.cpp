// Painting the image with its palette, the caption, fitting the window to the image,
// the cursor, and the size and palette messages.
#include <algorithm>
#include <cstring>

#include "app/imagewindow.h"
#include "app/messages.h"
#include "app/view/zoom.h"
#include "image/imagerecord.h"

namespace {

// Set while FitWindow runs: the WM_SIZE its own resizing causes must not re-enter it.
bool FittingWindow = false;

constexpr UINT FitFlags = SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE;

// The room a fitted picture may take: with Auto-resize, what the screen leaves
// the client once the frame and menu bar are counted (one pixel less each way, as
// the window's own limit); otherwise, or when maximized, the client area itself.
POINT FitRoom(TImageWindow& w) {
  RECT client, window;
  GetClientRect(w.HWindow, &client);
  if (!w.AutoResize || IsZoomed(w.HWindow) || w.View.FullScreen) return POINT{client.right, client.bottom};
  RECT screen;
  GetWindowRect(w.HWindow, &window);
  GetWindowRect(GetDesktopWindow(), &screen);
  const LONG frameW = (window.right - window.left) - client.right;
  const LONG frameH = (window.bottom - window.top) - client.bottom;
  return POINT{screen.right - screen.left - 1 - frameW, screen.bottom - screen.top - 1 - frameH};
}

// The header followed by 256 palette indexes 0..255, for painting with DIB_PAL_COLORS.
#pragma pack(push, 1)
struct PaletteIndexInfo {
  BITMAPINFOHEADER header;
  WORD indexes[256];
};
#pragma pack(pop)
static_assert(sizeof(PaletteIndexInfo) == 552);

}  // namespace

void TImageWindow::Paint(HDC, PAINTSTRUCT& ps) {
  if (IsIconic(HWindow)) return;
  if (!ImageLoaded) {
    PaintBackground();
    return;
  }
  if (!Selection.Dragging) UpdateCaption();
  HDC hdc = GetDC(HWindow);
  const LONG left = ps.rcPaint.left, top = ps.rcPaint.top;
  const LONG cx = ps.rcPaint.right - left + 1;
  const LONG cy = ps.rcPaint.bottom - top + 1;
  HPALETTE oldPalette = nullptr;
  if (View.Factor != 1.0 || View.OriginX != 0 || View.OriginY != 0 || View.FullScreen || ShownTransform()) {
    PaintZoomed(hdc, left, top, cx, cy);
  } else {
    const LONG srcX = Scroller->XPos + left;
    const LONG srcY = Height - (Scroller->YPos + top + cy);
    const auto* rgbInfo = reinterpret_cast<const BITMAPINFO*>(&DibHeader);
    if (Is8Bit && Palette) {
      oldPalette = SelectPalette(hdc, Palette, FALSE);
      RealizePalette(hdc);
      if (UsePalIndices) {
        PaletteIndexInfo info;
        std::memcpy(&info.header, &DibHeader, sizeof info.header);
        for (int i = 0; i < 256; ++i) info.indexes[i] = static_cast<WORD>(i);
        SetDIBitsToDevice(hdc, left, top, cx, cy, srcX, srcY, 0, Height, Bits,
                          reinterpret_cast<const BITMAPINFO*>(&info), DIB_PAL_COLORS);
      } else {
        SetDIBitsToDevice(hdc, left, top, cx, cy, srcX, srcY, 0, Height, Bits, rgbInfo, DIB_RGB_COLORS);
      }
    } else {
      SetDIBitsToDevice(hdc, left, top, cx, cy, srcX, srcY, 0, Height, Bits, rgbInfo, DIB_RGB_COLORS);
    }
  }
  // The selection outline: the whole of it after the window was minimized, else the
  // part in the painted rectangle (the rest is still on the screen). During a drag
  // the mouse handlers keep it themselves.
  if (Selection.Active) {
    if (Selection.RedrawOutline)
      DrawSelection();
    else if (!Selection.Dragging)
      RedrawSelection(left, top, left + cx - 1, top + cy - 1);
  }
  if (oldPalette) SelectPalette(hdc, oldPalette, FALSE);
  Selection.RedrawOutline = 0;
  ReleaseDC(HWindow, hdc);
}

int TImageWindow::UpdatePalette() { return UpdateImagePalette(*this); }

int TImageWindow::RealizeImagePalette() {
  if (!UpdatePalette()) return 0;
  HDC hdc = GetDC(HWindow);
  HPALETTE old = SelectPalette(hdc, Palette, FALSE);
  UINT changed = RealizePalette(hdc);
  SelectPalette(hdc, old, FALSE);
  ReleaseDC(HWindow, hdc);
  if (changed) InvalidateRect(HWindow, nullptr, TRUE);
  return changed ? 1 : 0;
}

void TImageWindow::ArrowCursor() {
  CurrentCursor = LoadCursor(nullptr, IDC_ARROW);
  SetCursor(CurrentCursor);
}

void TImageWindow::WaitCursor() {
  CurrentCursor = LoadCursor(nullptr, IDC_WAIT);
  SetCursor(CurrentCursor);
}

void TImageWindow::PaintBackground() {
  if (IsIconic(HWindow)) return;
  HDC hdc = GetDC(HWindow);
  RECT r;
  GetClientRect(HWindow, &r);
  FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  ReleaseDC(HWindow, hdc);
}

void TImageWindow::UpdateCaption() {
  if (!ImageLoaded) {
    SetCaption(GetAppName());
    return;
  }
  std::string colors = Is8Bit ? FormatText("%ld", static_cast<long>(DibHeader.biClrUsed)) : "16.7 Million";
  // The asterisk marks a picture changed since it was opened or saved.
  std::string caption =
      FormatText("%s - %s%s: %ldx%ldx%s", GetAppName(), File.Title.c_str(), History.Changed() ? "*" : "",
                 static_cast<long>(Width), static_cast<long>(Height), colors.c_str());
  if (const int percent = ZoomPercent(View.Factor); percent != 100) caption += FormatText(" (%d%%)", percent);
  if (View.Animation && View.Playback)
    caption += FormatText(" frame %d/%d", View.Playback->Frame() + 1, View.Animation->FrameCount());
  SetCaption(caption.c_str());
}

void TImageWindow::FitWindow(LONG scrollX, LONG scrollY) {
  if (!HWindow || IsIconic(HWindow) || FittingWindow) return;
  struct Guard {
    Guard() { FittingWindow = true; }
    ~Guard() { FittingWindow = false; }
  } guard;
  Scroller->SetRange(0, 0);
  View.OriginX = View.OriginY = 0;
  if (!ImageLoaded) {
    View.Factor = 1.0;
    if (View.FullScreen) {
      InvalidateRect(HWindow, nullptr, TRUE);
      return;
    }
    if (!IsZoomed(HWindow)) SetWindowPos(HWindow, nullptr, 0, 0, 480, 320, FitFlags);
    return;
  }
  if (FitMode()) View.Factor = FitFactor(Width, Height, FitRoom(*this).x, FitRoom(*this).y);
  const LONG viewW = ViewWidth(), viewH = ViewHeight();
  if (View.FullScreen) {
    // The whole screen is the client: the picture centered, scrolled where it is larger.
    RECT client;
    GetClientRect(HWindow, &client);
    View.OriginX = std::max<LONG>(0, (client.right - viewW) / 2);
    View.OriginY = std::max<LONG>(0, (client.bottom - viewH) / 2);
    Scroller->SetRange(std::max<LONG>(0, viewW - client.right), std::max<LONG>(0, viewH - client.bottom));
    Scroller->XPage = static_cast<int>(client.right / 4);
    Scroller->YPage = static_cast<int>(client.bottom / 4);
    InvalidateRect(HWindow, nullptr, TRUE);
    Scroller->ScrollTo(scrollX, scrollY);
    return;
  }
  if (AutoResize && !IsZoomed(HWindow)) {
    // Twice: the first pass may make the menu bar wrap or unwrap.
    for (int pass = 0; pass < 2; ++pass) {
      RECT client, window;
      GetClientRect(HWindow, &client);
      GetWindowRect(HWindow, &window);
      window.right += viewW - (client.right - client.left);
      window.bottom += viewH - (client.bottom - client.top);
      SetWindowPos(HWindow, nullptr, 0, 0, window.right - window.left, window.bottom - window.top, FitFlags);
    }
  }
  RECT client;
  GetClientRect(HWindow, &client);
  LONG cw = client.right, ch = client.bottom;
  if (cw >= viewW && ch >= viewH) {
    InvalidateRect(HWindow, nullptr, TRUE);
    return;
  }
  const LONG vbar = GetSystemMetrics(SM_CXVSCROLL), hbar = GetSystemMetrics(SM_CYHSCROLL);
  if (AutoResize && !IsZoomed(HWindow)) {
    // Room for the bars the picture needs, so that the client keeps the picture's
    // size where it fits; at most one pixel less than the screen each way.
    RECT window, screen;
    GetWindowRect(HWindow, &window);
    GetWindowRect(GetDesktopWindow(), &screen);
    LONG ww = window.right - window.left, wh = window.bottom - window.top;
    if (ch < viewH) ww += vbar;
    if (cw < viewW) wh += hbar;
    ww = std::min(ww, screen.right - screen.left - 1);
    wh = std::min(wh, screen.bottom - screen.top - 1);
    SetWindowPos(HWindow, nullptr, 0, 0, ww, wh, FitFlags);
    GetClientRect(HWindow, &client);
    cw = client.right;
    ch = client.bottom;
  }
  // The bars the view needs once both are counted: one bar's room can make the
  // picture overflow the other way.
  bool needH = cw < viewW, needV = ch < viewH;
  for (int pass = 0; pass < 2; ++pass) {
    needH = needH || (needV && cw - vbar < viewW);
    needV = needV || (needH && ch - hbar < viewH);
  }
  const LONG xr = needH ? viewW - (cw - (needV ? vbar : 0)) : 0;
  const LONG yr = needV ? viewH - (ch - (needH ? hbar : 0)) : 0;
  Scroller->SetRange(xr, yr);
  Scroller->XPage = static_cast<int>(cw / 4);
  Scroller->YPage = static_cast<int>(ch / 4);
  Scroller->ScrollTo(scrollX, scrollY);
}

void TImageWindow::WMSize(RTMessage msg) {
  TWindow::WMSize(msg);
  if (msg.WParam == SIZE_MINIMIZED)
    Selection.RedrawOutline = 1;
  else if (FitMode() && ImageLoaded && !View.FullScreen && !FittingWindow)
    RefitToClient();  // the user sized the window: the picture follows it
  else
    FitWindow();
}

void TImageWindow::WMSetCursor(RTMessage msg) {
  if (msg.LP.Lo == HTCLIENT) {
    SetCursor(CurrentCursor);
    msg.Result = TRUE;
  } else {
    DefWndProc(msg);
  }
}

void TImageWindow::WMQueryNewPalette(RTMessage msg) {
  RealizeImagePalette();
  msg.Result = 0;
}

void TImageWindow::WMPaletteChanged(RTMessage msg) {
  if (msg.WParam != HandleToWord(HWindow)) RealizeImagePalette();
  msg.Result = 0;
}
