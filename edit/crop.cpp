// "C&rop": the image becomes the selected rectangle.
#include "app/imagewindow.h"
#include "edit/recordblock.h"

namespace {

LONG Clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

int TImageWindow::CropToSelection() {
  if (!ImageLoaded || !Selection.Active || Selection.Dragging) return 0;
  WaitCursor();
  // Both corners are brought inside the image, so that a selection from before the
  // image last changed size can never reach outside the pixel rows.
  Selection.StartX = Clamp(Selection.StartX, 0, Width - 1);
  Selection.StartY = Clamp(Selection.StartY, 0, Height - 1);
  Selection.EndX = Clamp(Selection.EndX, Selection.StartX, Width - 1);
  Selection.EndY = Clamp(Selection.EndY, Selection.StartY, Height - 1);
  return FinishWithBlock(*this,
                         CropBlock(BlockOf(*this), Selection.StartX, Selection.StartY,
                                   Selection.EndX - Selection.StartX + 1, Selection.EndY - Selection.StartY + 1),
                         StepKind::Crop);
}

void TImageWindow::CMCrop(RTMessage) { CropToSelection(); }
