// TScroller: a scroll position in units, kept in step with the window's bars.
#include "platform/owl/scroller.h"

#include <algorithm>

#include "platform/owl/window.h"

// Keeps a position in units within 0 and the range on each axis, and moves the window's contents
// and bars to match. HScroll and VScroll translate scroll codes into ScrollTo calls, directly or
// through ScrollBy, so clamping and drawing happen in one place. The bars are read from the
// window's style here, so the style must be set before the scroller is made.
TScroller::TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange)
    : Window(window), XRange(xRange), YRange(yRange), XUnit(xUnit), YUnit(yUnit) {
  HasHSBar = window && (window->Attr.Style & WS_HSCROLL);
  HasVSBar = window && (window->Attr.Style & WS_VSCROLL);
}

void TScroller::SetSBarRange() {
  if (!Window || !Window->HWindow) return;
  if (HasHSBar) {
    // No redraw here; the SetScrollPos that follows draws the bar once, with range and thumb both
    // updated.
    SetScrollRange(Window->HWindow, SB_HORZ, 0, static_cast<int>(std::max(0L, XRange)), FALSE);
    SetScrollPos(Window->HWindow, SB_HORZ, static_cast<int>(XPos), TRUE);
  }
  if (HasVSBar) {
    SetScrollRange(Window->HWindow, SB_VERT, 0, static_cast<int>(std::max(0L, YRange)), FALSE);
    SetScrollPos(Window->HWindow, SB_VERT, static_cast<int>(YPos), TRUE);
  }
}

void TScroller::SetRange(long xRange, long yRange) {
  XRange = xRange;
  YRange = yRange;
  SetSBarRange();
  // Pulls the position into the new range: at 70, a range cut to 40 scrolls back 30 units.
  ScrollTo(XPos, YPos);
}

void TScroller::SetPageSize() {
  if (!Window || !Window->HWindow) return;
  RECT r;
  GetClientRect(Window->HWindow, &r);
  // Counts whole units only, so 200 pixels at 16 a unit give a page of 12. The inner max prevents
  // division by zero, and the outer one keeps paging from standing still in a tiny window.
  XPage = std::max(1, static_cast<int>((r.right - r.left) / std::max(1, XUnit)));
  YPage = std::max(1, static_cast<int>((r.bottom - r.top) / std::max(1, YUnit)));
}

void TScroller::ScrollTo(long x, long y) {
  long nx = std::clamp(x, 0L, std::max(0L, XRange));
  long ny = std::clamp(y, 0L, std::max(0L, YRange));
  if (nx == XPos && ny == YPos) return;
  long dx = nx - XPos, dy = ny - YPos;
  // The new position is stored before UpdateWindow below, which paints at once, so Paint already
  // sees it. Contents move against the position: from 3 to 5 at 8 pixels a unit shifts them by
  // -16.
  XPos = nx;
  YPos = ny;
  if (!Window || !Window->HWindow) return;
  // Only the strip the move uncovers is painted again.
  ScrollWindow(Window->HWindow, static_cast<int>(-dx * XUnit), static_cast<int>(-dy * YUnit), nullptr, nullptr);
  if (HasHSBar) SetScrollPos(Window->HWindow, SB_HORZ, static_cast<int>(XPos), TRUE);
  if (HasVSBar) SetScrollPos(Window->HWindow, SB_VERT, static_cast<int>(YPos), TRUE);
  UpdateWindow(Window->HWindow);
}

void TScroller::HScroll(WPARAM code, int thumbPos) {
  switch (code) {
    case SB_LINEUP:
      ScrollBy(-XLine, 0);
      break;
    case SB_LINEDOWN:
      ScrollBy(XLine, 0);
      break;
    case SB_PAGEUP:
      ScrollBy(-XPage, 0);
      break;
    case SB_PAGEDOWN:
      ScrollBy(XPage, 0);
      break;
    case SB_TOP:
      ScrollTo(0, YPos);
      break;
    case SB_BOTTOM:
      ScrollTo(XRange, YPos);
      break;
    case SB_THUMBTRACK:
      // With TrackMode off, the view waits for SB_THUMBPOSITION, sent when the thumb is released.
      if (TrackMode) ScrollTo(thumbPos, YPos);
      break;
    case SB_THUMBPOSITION:
      ScrollTo(thumbPos, YPos);
      break;
    default:
      break;
  }
}

void TScroller::VScroll(WPARAM code, int thumbPos) {
  switch (code) {
    case SB_LINEUP:
      ScrollBy(0, -YLine);
      break;
    case SB_LINEDOWN:
      ScrollBy(0, YLine);
      break;
    case SB_PAGEUP:
      ScrollBy(0, -YPage);
      break;
    case SB_PAGEDOWN:
      ScrollBy(0, YPage);
      break;
    case SB_TOP:
      ScrollTo(XPos, 0);
      break;
    case SB_BOTTOM:
      ScrollTo(XPos, YRange);
      break;
    case SB_THUMBTRACK:
      if (TrackMode) ScrollTo(XPos, thumbPos);
      break;
    case SB_THUMBPOSITION:
      ScrollTo(XPos, thumbPos);
      break;
    default:
      break;
  }
}
