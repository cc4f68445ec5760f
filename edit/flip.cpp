// "Flip &Vertical" and "Flip &Horizontal": the image mirrored in place. Neither needs
// memory, so neither can fail.
#include "app/imagewindow.h"
#include "edit/recordblock.h"

void TImageWindow::CMFlipVertical(RTMessage) {
  if (!ImageLoaded) return;
  WaitCursor();
  PixelBlock block = BlockOf(*this);
  FlipBlockVertical(block);
  InvalidateRect(HWindow, nullptr, FALSE);
  ArrowCursor();
}

void TImageWindow::CMFlipHorizontal(RTMessage) {
  if (!ImageLoaded) return;
  WaitCursor();
  PixelBlock block = BlockOf(*this);
  FlipBlockHorizontal(block);
  InvalidateRect(HWindow, nullptr, FALSE);
  ArrowCursor();
}
