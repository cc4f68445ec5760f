// "Re&size": the Resize dialog, then the image resampled to the size chosen there.
#include <new>

#include "app/imagewindow.h"
#include "app/messages.h"
#include "edit/recordblock.h"
#include "edit/resizedialog.h"
#include "image/resample.h"

// Asks for a size and resamples the picture to it; the dialog leaves its answer in ResizeCols and
// ResizeRows, which count only after IDOK.
void TImageWindow::CMResize(RTMessage) {
  if (!ImageLoaded) return;
  TResize* dialog = nullptr;
  try {
    dialog = new TResize(this, "TResize");
  } catch (const std::bad_alloc&) {
    ReportNoMemory();
    return;
  }
  if (GetApplication()->ExecDialog(dialog) != IDOK) return;
  // An unchanged size adds no step to the history.
  if (ResizeCols == Width && ResizeRows == Height) return;
  ResizeImage(ResizeCols, ResizeRows);
}

int TImageWindow::ResizeImage(LONG cols, LONG rows, ResampleFilter filter) {
  if (!ImageLoaded || cols < 1 || rows < 1) return 0;
  if (!CheckImageSize(cols, rows)) return 0;
  WaitCursor();
  // A result without Bits ends in FinishWithBlock's error box and 0, with the picture untouched.
  return FinishWithBlock(*this, FilterBlock(BlockOf(*this), cols, rows, filter, ColorTable), StepKind::Resize);
}
