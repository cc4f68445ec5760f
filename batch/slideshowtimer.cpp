// The main window's timer: the slideshow's hold and the selection's auto-scroll
// share timer 1, never at the same time.
#include "app/imagewindow.h"
#include "app/messages.h"
#include "batch/batch.h"

void TImageWindow::StartTimer(WORD period) {
  if (SetTimer(HWindow, SlideshowTimerId, period, nullptr)) {
    ManualAdvance = 0;
    WaitingForNext = 1;
  } else {
    ErrorBox(HWindow, "%s", "System clock not available,\nproceeding with manual advance.");
    ManualAdvance = 1;
  }
}

void TImageWindow::StopTimer() { KillTimer(HWindow, SlideshowTimerId); }

void TImageWindow::WMTimer(RTMessage) {
  // During a selection drag the ticks belong to its auto-scroll.
  if (Dragging) return;
  WaitingForNext = 0;
}
