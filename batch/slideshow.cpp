// The slideshow batch: each dropped file is opened and shown, then held as the
// slideshow options say; a cycling show starts again after the last file.
#include <string>

#include "app/imagewindow.h"
#include "app/longops.h"
#include "batch/batch.h"

namespace {

// Any delay of the settings file is held, also one longer than the dialog's bar goes.
int HoldSeconds(const TImageWindow& w) {
  const int delay = w.DelaySlideshow;
  return delay < 0 ? 0 : delay;
}

}  // namespace

void HoldBetweenPictures(TImageWindow& w) {
  const int delay = HoldSeconds(w);
  if (w.Batch.ManualAdvance) {
    w.Batch.WaitingForNext = 1;
  } else if (delay != 0) {
    // Without a timer the error box is this picture's only pause.
    w.Batch.WaitingForNext = 0;
    w.StartTimer(static_cast<UINT>(delay * 1000));
  } else {
    w.Batch.WaitingForNext = 0;
  }
  if (delay != 0 || w.Batch.ManualAdvance) {
    w.SetOperation(OpSlideshowPause);
    w.AssignMenu("PAUSE_MENU");
  } else {
    // No hold at all; one look at the queue still lets a stop request in.
    PumpMessages(w.HWindow);
  }
  // Waits for the tick, the click or the stop, asleep between messages.
  while (w.Batch.WaitingForNext && !w.Batch.StopRequested) {
    PumpMessages(w.HWindow);
    if (w.Batch.WaitingForNext && !w.Batch.StopRequested) WaitMessage(w.HWindow);
  }
  if (!w.Batch.ManualAdvance && delay != 0) w.StopTimer();
}

namespace {

// One pass over the dropped files; true when at least one picture was shown.
bool ShowRound(TImageWindow& w, HDROP drop) {
  bool shownAny = false;
  for (UINT i = 0; i < w.Batch.Count;) {
    w.AssignMenu("LOAD_MENU");
    if (w.Batch.StopRequested) break;
    w.Batch.Current = i;
    w.Batch.GoBack = 0;
    const std::string name = DragQueryFileString(drop, i);
    bool opened;
    {
      BatchFileScope file(w, name);
      opened = w.OpenNamedFile(name.c_str()) != 0;
    }
    if (!opened) {
      ++i;
      continue;
    }
    shownAny = true;
    w.FitWindow();
    UpdateWindow(w.HWindow);
    const bool last = i + 1 == w.Batch.Count;
    if (!last || w.CycleSlideshow) HoldBetweenPictures(w);
    // BackSpace in the hold: the picture before this one.
    if (w.Batch.GoBack && i > 0)
      --i;
    else
      ++i;
    w.Batch.GoBack = 0;
  }
  return shownAny;
}

}  // namespace

void TImageWindow::SlideshowDropped(HDROP drop) {
  Batch.ManualAdvance = AutoSlideshow == 0 ? 1 : 0;
  Batch.Slideshow = 1;
  struct SlideshowEnd {
    DropBatch& b;
    ~SlideshowEnd() { b.Slideshow = b.GoBack = 0; }
  } end{Batch};
  bool shownAny = false;
  // A cycling show ends after a round in which no file could be opened, which
  // would otherwise repeat its messages without a hold to stop it in.
  do {
    shownAny = ShowRound(*this, drop);
  } while (CycleSlideshow && !Batch.StopRequested && shownAny);
  SetOperation(0);
}
