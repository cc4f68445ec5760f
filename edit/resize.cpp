// "Re&size": the Resize dialog, then the image resampled to the size chosen there.
#include <new>

#include "app/imagewindow.h"
#include "app/messages.h"
#include "edit/recordblock.h"
#include "edit/resizedialog.h"

namespace {

constexpr const char* NoMemoryForEdit = "Not enought memory for this operation.";

}  // namespace

void TImageWindow::CMResize(RTMessage) {
  TResize* dialog = nullptr;
  try {
    dialog = new TResize(this, "TResize");
  } catch (const std::bad_alloc&) {
    ReportNoMemory();
    return;
  }
  if (GetApplication()->ExecDialog(dialog) != IDOK) return;
  if (ResizeCols == Width && ResizeRows == Height) return;
  ResizeImage(ResizeCols, ResizeRows);
}

int TImageWindow::ResizeImage(LONG cols, LONG rows) {
  if (!ImageLoaded || cols < 1 || rows < 1) return 0;
  WaitCursor();
  const PixelBlock resampled = ResampleBlock(BlockOf(*this), cols, rows);
  if (!resampled.Bits) {
    // Also when the new size's bytes cannot be counted in 32 bits.
    ArrowCursor();
    ErrorBox(HWindow, "%s", NoMemoryForEdit);
    return 0;
  }
  InstallBlock(*this, resampled);
  FitWindow();
  ArrowCursor();
  return 1;
}
