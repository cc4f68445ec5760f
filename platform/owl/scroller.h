// TScroller: scrolls a window's client area in units, through its own scroll bars.
#pragma once
#include "platform/win/win.h"

class TWindow;

class TScroller {
 public:
  TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange);
  virtual ~TScroller() = default;

  TWindow* Window;
  long XPos = 0, YPos = 0;
  long XRange, YRange;
  int XUnit, YUnit;
  int XLine = 1, YLine = 1;
  int XPage = 1, YPage = 1;
  BOOL AutoMode = TRUE;
  BOOL TrackMode = TRUE;
  BOOL AutoOrg = TRUE;
  BOOL HasHSBar = TRUE, HasVSBar = TRUE;

  // Sets the ranges and the window's scroll bars; the position is clamped to them.
  virtual void SetRange(long xRange, long yRange);
  virtual void SetPageSize();
  virtual void SetSBarRange();
  // Clamped to the ranges; scrolls the window by the difference.
  virtual void ScrollTo(long x, long y);
  void ScrollBy(long dx, long dy) { ScrollTo(XPos + dx, YPos + dy); }
  virtual void HScroll(WPARAM code, int thumbPos);
  virtual void VScroll(WPARAM code, int thumbPos);
};
