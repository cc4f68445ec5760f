// "C&rop": the image becomes the selected rectangle.
#include "app/imagewindow.h"
#include "edit/recordblock.h"

namespace {

LONG Clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

int TImageWindow::CropToSelection() {
  if (!ImageLoaded || !HasSelection || Dragging) return 0;
  WaitCursor();
  // Both corners are brought inside the image, so that a selection from before the
  // image last changed size can never reach outside the pixel rows.
  SelStartX = Clamp(SelStartX, 0, Width - 1);
  SelStartY = Clamp(SelStartY, 0, Height - 1);
  SelEndX = Clamp(SelEndX, SelStartX, Width - 1);
  SelEndY = Clamp(SelEndY, SelStartY, Height - 1);
  return FinishWithBlock(
      *this, CropBlock(BlockOf(*this), SelStartX, SelStartY, SelEndX - SelStartX + 1, SelEndY - SelStartY + 1));
}

void TImageWindow::CMCrop(RTMessage) { CropToSelection(); }
