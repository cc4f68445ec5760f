// "Flip &Vertical" and "Flip &Horizontal": the image mirrored in place. Neither needs
// memory, so neither can fail.
#include "app/imagewindow.h"
#include "edit/recordblock.h"
#include "edit/undo.h"

void TImageWindow::CMFlipVertical(RTMessage) {
  if (!ImageLoaded) return;
  WaitCursor();
  HistoryStep step = StepBefore(*this, StepKind::FlipVertical);
  PixelBlock block = BlockOf(*this);
  FlipBlockVertical(block);
  AddStep(std::move(step));
  InvalidateRect(HWindow, nullptr, FALSE);
  ArrowCursor();
}

void TImageWindow::CMFlipHorizontal(RTMessage) {
  if (!ImageLoaded) return;
  WaitCursor();
  HistoryStep step = StepBefore(*this, StepKind::FlipHorizontal);
  PixelBlock block = BlockOf(*this);
  FlipBlockHorizontal(block);
  AddStep(std::move(step));
  InvalidateRect(HWindow, nullptr, FALSE);
  ArrowCursor();
}
