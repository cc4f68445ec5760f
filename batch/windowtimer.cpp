// Window timer 1: the slideshow's timed advance and the selection drag's auto-scroll
// (the two never run together).
#include "app/imagewindow.h"
#include "app/messages.h"

namespace {

constexpr UINT WindowTimerId = 1;

}  // namespace

int TImageWindow::StartTimer(UINT periodMs) {
  if (SetTimer(HWindow, WindowTimerId, periodMs, nullptr)) {
    Batch.ManualAdvance = 0;
    Batch.WaitingForNext = 1;
    return 1;
  }
  ErrorBox(HWindow, "%s", "System clock not available,\nproceeding with manual advance.");
  Batch.ManualAdvance = 1;
  return 0;
}

void TImageWindow::StopTimer() { KillTimer(HWindow, WindowTimerId); }

void TImageWindow::WMTimer(RTMessage msg) {
  // The animation's frames run on a timer of their own: a frame tick never ends a
  // slideshow's hold or moves a drag.
  if (msg.WParam == AnimationTimerId) {
    AnimationTick();
    return;
  }
  if (msg.WParam == PointerTimerId) {
    KillTimer(HWindow, PointerTimerId);
    HidePointer();
    return;
  }
  if (Selection.Dragging)
    DragTick();
  else
    Batch.WaitingForNext = 0;
}
