// The image record's pixel rows as a pixel block.
#include "edit/recordblock.h"

#include "app/imagewindow.h"
#include "app/messages.h"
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
  const DWORD colors = w.DibHeader.biClrUsed;
  const WORD bits = w.DibHeader.biBitCount;
  FreeImageBits(w.Bits);
  w.Bits = block.Bits;
  w.Width = block.Width;
  w.Height = block.Height;
  w.RowBytes = block.RowBytes;
  w.ImageSize = block.Size();
  InitDibHeader(w.DibHeader, block.Width, block.Height, bits);
  w.DibHeader.biClrUsed = w.DibHeader.biClrImportant = colors;
  w.HasSelection = 0;
}

int FinishWithBlock(TImageWindow& w, const PixelBlock& block) {
  if (!block.Bits) {
    w.ArrowCursor();
    ErrorBox(w.HWindow, "%s", "Not enought memory for this operation.");
    return 0;
  }
  InstallBlock(w, block);
  w.FitWindow();
  w.ArrowCursor();
  return 1;
}
