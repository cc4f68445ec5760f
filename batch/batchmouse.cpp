// The mouse buttons while a batch of dropped files runs.
#include "app/imagewindow.h"
#include "app/messages.h"
#include "batch/batch.h"

bool BatchTakesLeftButton(TImageWindow& w) {
  if (!w.BatchRunning) return false;
  if (!w.StopRequested && w.ManualAdvance) w.WaitingForNext = 0;
  return true;
}

bool BatchTakesRightButton(TImageWindow& w) {
  if (!w.BatchRunning) return false;
  if (!w.StopRequested) w.StopRequested = static_cast<std::int16_t>(ConfirmBox(w.HWindow, "%s", "Do you want to stop ?"));
  return true;
}
