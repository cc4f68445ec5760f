// The image record's pixel rows as a pixel block.
#include "edit/recordblock.h"

#include "app/imagewindow.h"
#include "app/messages.h"
#include "edit/undo.h"
#include "image/imagerecord.h"

PixelBlock BlockOf(const TImageWindow& w) {
  PixelBlock b;
  b.Bits = w.Bits;
  b.Width = w.Width;
  b.Height = w.Height;
  b.RowBytes = w.RowBytes;
  b.BytesPerPixel = w.Is8Bit ? 1 : 3;
  return b;
}

void InstallBlock(TImageWindow& w, const PixelBlock& block) {
  BITMAPINFOHEADER header;
  if (block.BytesPerPixel == 3 && w.Is8Bit) {
    // An 8-bit picture resampled by a filter comes back in full colors.
    InitDibHeader(header, block.Width, block.Height, 24);
    InstallImage(w, header, nullptr, 0, block.Bits);
    w.Selection.Active = 0;
    return;
  }
  InitDibHeader(header, block.Width, block.Height, w.DibHeader.biBitCount);
  header.biClrUsed = header.biClrImportant = w.DibHeader.biClrUsed;
  InstallImage(w, header, w.ColorTable, w.NumColors, block.Bits);
  w.Selection.Active = 0;
}

int FinishWithBlock(TImageWindow& w, const PixelBlock& block, StepKind kind) {
  if (!block.Bits) {
    w.ArrowCursor();
    ErrorBox(w.HWindow, "%s", "Not enought memory for this operation.");
    return 0;
  }
  // The old rows go to the step instead of being freed.
  HistoryStep step = StepBefore(w, kind);
  InstallBlock(w, block);
  w.AddStep(std::move(step));
  w.FitWindow();
  w.ArrowCursor();
  return 1;
}
