// "Rotate Clock&Wise" and "Rot Co&unterClkWise": the image turned by a quarter turn
// into a new pixel block.
#include "app/imagewindow.h"
#include "edit/recordblock.h"
#include "edit/undo.h"

int TImageWindow::Rotate(std::int16_t clockwise) {
  if (!ImageLoaded) return 0;
  WaitCursor();
  const PixelBlock turned = TurnBlock(BlockOf(*this), clockwise != 0);
  if (!turned.Bits) {
    ArrowCursor();
    ReportNoMemory();
    return 0;
  }
  // The selection's corners stay as they were, but the selection itself is dropped:
  // it no longer describes a rectangle of this image.
  HistoryStep step = StepBefore(*this, clockwise ? StepKind::RotateClockwise : StepKind::RotateCounterclockwise);
  InstallBlock(*this, turned);
  AddStep(std::move(step));
  FitWindow();
  ArrowCursor();
  InvalidateRect(HWindow, nullptr, TRUE);
  return 1;
}

void TImageWindow::CMRotateCW(RTMessage) { Rotate(1); }

void TImageWindow::CMRotateCCW(RTMessage) { Rotate(0); }
