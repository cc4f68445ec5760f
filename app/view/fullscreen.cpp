// Full screen: the picture centered on black, no menu bar or frame; Esc or F11
// leaves it and the window comes back where it was. The pointer hides after a few
// seconds without moving (window timer 3).
#include "app/commands.h"
#include "app/imagewindow.h"

void TImageWindow::CMFullScreen(RTMessage) {
  if (View.FullScreen)
    LeaveFullScreen();
  else
    EnterFullScreen();
}

void TImageWindow::EnterFullScreen() {
  if (View.FullScreen || !HWindow) return;
  GetWindowRect(HWindow, &View.RestoreRect);
  View.RestoreZoomed = IsZoomed(HWindow) != 0;
  View.FullScreen = true;
  // No scroll bars on the full screen: they would cover the picture's last rows and
  // columns, which the keys, the wheel and the pan reach instead.
  Scroller->HasHSBar = Scroller->HasVSBar = FALSE;
  SetScrollRange(HWindow, SB_HORZ, 0, 0, TRUE);
  SetScrollRange(HWindow, SB_VERT, 0, 0, TRUE);
  SetWindowFullScreen(HWindow, TRUE);
  AnimationBackgroundChanged();
  InvalidateRect(HWindow, nullptr, TRUE);
  FitWindow();
  SetTimer(HWindow, PointerTimerId, PointerHideMs, nullptr);
}

void TImageWindow::LeaveFullScreen() {
  if (!View.FullScreen) return;
  View.FullScreen = false;
  KillTimer(HWindow, PointerTimerId);
  ShowPointerAgain();
  Scroller->HasHSBar = (Attr.Style & WS_HSCROLL) != 0;
  Scroller->HasVSBar = (Attr.Style & WS_VSCROLL) != 0;
  SetWindowFullScreen(HWindow, FALSE);
  AnimationBackgroundChanged();
  InvalidateRect(HWindow, nullptr, TRUE);
  FitWindow();
}

void TImageWindow::HidePointer() {
  if (!View.FullScreen || View.PointerHidden) return;
  View.PointerHidden = true;
  CurrentCursor = nullptr;
  SetCursor(nullptr);
}

void TImageWindow::ShowPointerAgain() {
  if (View.PointerHidden) {
    View.PointerHidden = false;
    ArrowCursor();
  }
  // The pointer hides again after it rests.
  if (View.FullScreen) SetTimer(HWindow, PointerTimerId, PointerHideMs, nullptr);
}
