// The mouse in the view: the wheel scrolls (Shift: sideways) and Ctrl+wheel zooms
// around the pointer; a middle-button drag pans; a double click toggles full screen
// (during a batch clicks keep their roles).
#include <cstdint>

#include "app/commands.h"
#include "app/imagewindow.h"
#include "app/view/keys.h"
#include "app/view/zoom.h"

namespace {

POINT ClientPoint(const TMessage& msg) {
  return POINT{static_cast<std::int16_t>(msg.LP.Lo), static_cast<std::int16_t>(msg.LP.Hi)};
}

// Whole notches of a wheel message (the rest of a fine-grained wheel waits).
int Notches(const TMessage& msg, int& rest) {
  rest += static_cast<std::int16_t>(HIWORD(msg.WParam));
  const int n = rest / WHEEL_DELTA;
  rest -= n * WHEEL_DELTA;
  return n;
}

int VerticalRest = 0, HorizontalRest = 0;

}  // namespace

void TImageWindow::WMMouseWheel(RTMessage msg) {
  const int notches = Notches(msg, VerticalRest);
  if (notches == 0 || Selection.Dragging) return;
  const WPARAM keys = LOWORD(msg.WParam);
  if (keys & MK_CONTROL) {
    if (Operation.Running() || Batch.Running || !ImageLoaded) return;
    POINT at{static_cast<std::int16_t>(msg.LP.Lo), static_cast<std::int16_t>(msg.LP.Hi)};
    ScreenToClient(HWindow, &at);
    double factor = View.Factor;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i)
      factor = notches > 0 ? ZoomStepIn(factor) : ZoomStepOut(factor);
    SetZoom(factor, at);
    return;
  }
  // Away from the user scrolls up (or, with Shift, to the left).
  if (keys & MK_SHIFT)
    Scroller->ScrollBy(-notches * NotchPixels, 0);
  else
    Scroller->ScrollBy(0, -notches * NotchPixels);
}

void TImageWindow::WMMouseHWheel(RTMessage msg) {
  const int notches = Notches(msg, HorizontalRest);
  if (notches != 0 && !Selection.Dragging) Scroller->ScrollBy(notches * NotchPixels, 0);
}

void TImageWindow::WMMButtonDown(RTMessage msg) {
  if (Selection.Dragging || !ImageLoaded) return;
  View.Panning = true;
  View.PanFrom = ClientPoint(msg);
  SetCapture(HWindow);
}

void TImageWindow::WMMButtonUp(RTMessage) {
  if (!View.Panning) return;
  View.Panning = false;
  ReleaseCapture();
}

void TImageWindow::ViewMouseMove(POINT point) {
  if (View.FullScreen) ShowPointerAgain();
  if (!View.Panning) return;
  const LONG dx = View.PanFrom.x - point.x, dy = View.PanFrom.y - point.y;
  View.PanFrom = point;
  if (dx || dy) Scroller->ScrollBy(dx, dy);
}

void TImageWindow::WMLButtonDblClk(RTMessage msg) {
  if (Batch.Running || !ImageLoaded) {
    WMLButtonDown(msg);  // the second click of a double click keeps its role
    return;
  }
  if (Operation.Running() || Selection.Dragging) return;
  SendMessage(HWindow, WM_COMMAND, CM_FULLSCREEN, 0);
}
