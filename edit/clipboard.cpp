// Cut, Copy, Paste and Delete: the image exchanged with other programs as a CF_DIB.
// Paste checks the clipboard's block completely before it touches the image, so a
// block that cannot be used leaves the current picture in place.
#include <algorithm>
#include <cstring>

#include "app/imagewindow.h"
#include "app/messages.h"
#include "edit/pasteddib.h"
#include "edit/undo.h"
#include "formats/color/colorprofile.h"
#include "platform/win/win.h"

namespace {

constexpr const char* NoDataText = "Can't get clipboard CF_DIB data.";
constexpr const char* NotSupportedText = "Not a 24-bit or 8-bit bitmap.";

// A picture read from the clipboard, ready for InstallImage.
struct PastedPicture {
  BITMAPINFOHEADER Header{};
  RGBQUAD Colors[256]{};
  DWORD NumColors = 0;
  ImageBitsBlock Bits;
};

enum class PasteOutcome { Pasted, NoData, NotSupported, TooLarge, NoMemory };

// Copies a checked block's colors and rows into a picture of its own, rows bottom-up.
PasteOutcome ReadPastedBlock(const BYTE* block, std::size_t size, PastedPicture& out) {
  PastedDibLayout l;
  switch (CheckPastedDib(block, size, l)) {
    case PastedDibCheck::Short:
      return PasteOutcome::NoData;
    case PastedDibCheck::Unsupported:
      return PasteOutcome::NotSupported;
    case PastedDibCheck::Usable:
      break;
  }
  // The image size limit holds for pasted pictures as for files (its message is shown).
  if (!CheckImageSize(l.Width, l.Height)) return PasteOutcome::TooLarge;
  out.Bits.reset(AllocImageBits(l.ImageSize));
  if (!out.Bits) return PasteOutcome::NoMemory;
  out.Header = l.Header;
  out.Header.biHeight = l.Height;
  // The stored header describes what the record holds: its own colors, none for 24 bits.
  out.Header.biClrUsed = l.NumColors;
  out.NumColors = l.NumColors;
  std::memcpy(out.Colors, block + sizeof(BITMAPINFOHEADER), 4 * static_cast<std::size_t>(l.NumColors));
  const BYTE* rows = block + l.BitsOffset;
  if (!l.TopDown) {
    std::memcpy(out.Bits.get(), rows, l.ImageSize);
  } else {
    const std::size_t rowBytes = static_cast<std::size_t>(l.RowBytes);
    for (LONG y = 0; y < l.Height; ++y)
      std::memcpy(out.Bits.get() + static_cast<std::size_t>(l.Height - 1 - y) * rowBytes, rows + y * rowBytes,
                  rowBytes);
  }
  return PasteOutcome::Pasted;
}

LONG Clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

// What a copy puts on the clipboard: the selected rectangle, or the whole image.
struct CopyArea {
  LONG X = 0, Y = 0;  // top-left pixel, picture rows counted from the top
  LONG Width = 0, Height = 0;
  LONG RowBytes = 0;
  DWORD ImageSize = 0;
};

CopyArea AreaToCopy(TImageWindow& w) {
  CopyArea a;
  if (!w.Selection.Active) {
    a.Width = w.Width;
    a.Height = w.Height;
    a.RowBytes = w.RowBytes;
    a.ImageSize = w.ImageSize;
    return a;
  }
  // The corners are brought inside the image (the stored selection changes), so a
  // selection from before the image shrank never reaches outside the rows.
  w.Selection.StartX = Clamp(w.Selection.StartX, 0, w.Width - 1);
  w.Selection.StartY = Clamp(w.Selection.StartY, 0, w.Height - 1);
  w.Selection.EndX = Clamp(w.Selection.EndX, w.Selection.StartX, w.Width - 1);
  w.Selection.EndY = Clamp(w.Selection.EndY, w.Selection.StartY, w.Height - 1);
  a.X = w.Selection.StartX;
  a.Y = w.Selection.StartY;
  a.Width = w.Selection.EndX - w.Selection.StartX + 1;
  a.Height = w.Selection.EndY - w.Selection.StartY + 1;
  a.RowBytes = DibRowBytes(a.Width, w.Is8Bit ? 8 : 24);
  a.ImageSize = static_cast<DWORD>(a.RowBytes) * static_cast<DWORD>(a.Height);
  return a;
}

// The area's rows, bottom-up, from the record's rows straight into the block.
void CopyRows(const TImageWindow& w, const CopyArea& a, BYTE* out) {
  if (!w.Selection.Active) {
    HugeCopy(out, w.Bits, static_cast<LONG>(w.ImageSize));
    return;
  }
  const std::size_t pixelBytes = w.Is8Bit ? 1 : 3;
  const std::size_t rowBytes = static_cast<std::size_t>(w.RowBytes);
  const BYTE* src = w.Bits + w.ImageSize - (static_cast<std::size_t>(a.Y) + 1) * rowBytes +
                    static_cast<std::size_t>(a.X) * pixelBytes;
  BYTE* dst = out + a.ImageSize - static_cast<std::size_t>(a.RowBytes);
  for (LONG y = 0; y < a.Height; ++y, src -= rowBytes, dst -= a.RowBytes)
    std::memcpy(dst, src, static_cast<std::size_t>(a.Width) * pixelBytes);
}

// Other programs take the clipboard's pixels as sRGB: a picture with a profile of
// its own goes there converted to sRGB (its colors, for an 8-bit picture).
void CopyAsSrgb(const TImageWindow& w, const CopyArea& a, BYTE* colors, WORD colorCount, BYTE* rows) {
  if (!HasOwnColors(w.Metadata)) return;
  const ColorTransform toSrgb = ColorTransform::Make(SourceProfileOf(w.Metadata), {});
  if (!toSrgb) return;
  if (w.Is8Bit) {
    toSrgb.Colors(reinterpret_cast<RGBQUAD*>(colors), colorCount);
  } else if (!toSrgb.GrayInput()) {
    toSrgb.Rows(rows, a.RowBytes, rows, a.RowBytes, a.Width, a.Height);
  }
}

// Puts the selection, or the whole image, on the clipboard; true when the clipboard
// took it.
bool CopyImage(TImageWindow& w) {
  if (!OpenClipboard(w.HWindow)) {
    ErrorBox(w.HWindow, "%s", "Can't open clipboard.");
    return false;
  }
  w.WaitCursor();
  const DWORD tableBytes = w.Is8Bit ? w.ColorTableSize : 0;
  const CopyArea area = AreaToCopy(w);
  // The header counts the colors the block carries, so that a reader finds the rows.
  const WORD colors = static_cast<WORD>(tableBytes / 4);
  BITMAPINFOHEADER header = w.DibHeader;
  if (w.Selection.Active)
    InitDibHeader(header, area.Width, area.Height, w.Is8Bit ? 8 : 24, colors);
  else
    header.biClrUsed = colors;
  HGLOBAL handle = 0;
  BYTE* block = static_cast<BYTE*>(AllocGlobalBlock(handle, sizeof header + tableBytes + area.ImageSize));
  if (!block) {
    CloseClipboard();
    w.ArrowCursor();
    w.ReportNoMemory();
    return false;
  }
  std::memcpy(block, &header, sizeof header);
  std::memcpy(block + sizeof header, w.ColorTable, tableBytes);
  CopyRows(w, area, block + sizeof header + tableBytes);
  if (w.ColorManage) CopyAsSrgb(w, area, block + sizeof header, colors, block + sizeof header + tableBytes);
  GlobalUnlock(handle);

  bool copied = false;
  if (!EmptyClipboard()) {
    ErrorBox(w.HWindow, "%s", "Can't empty clipboard.");
  } else if (!SetClipboardData(CF_DIB, handle)) {
    ErrorBox(w.HWindow, "%s", "Can't set clipboard data.");
  } else {
    copied = true;
  }
  // A block the clipboard did not take is still ours.
  if (!copied) GlobalFree(handle);
  if (!CloseClipboard()) ErrorBox(w.HWindow, "%s", "Error closing clipboard.");
  w.ArrowCursor();
  return copied;
}

// Cut and Delete: no image and no selection afterwards; the picture goes to the
// step that can bring it back.
void RemoveImage(TImageWindow& w, StepKind kind) {
  HistoryStep step = StepBefore(w, kind);
  w.Selection.Active = 0;
  w.DiscardImage();
  w.AddStep(std::move(step));
  w.UpdateCaption();
  w.FitWindow();
}

}  // namespace

int TImageWindow::PasteFromClipboard() {
  if (!IsClipboardFormatAvailable(CF_DIB) || !OpenClipboard(HWindow)) return 0;
  WaitCursor();
  PastedPicture picture;
  PasteOutcome outcome = PasteOutcome::NoData;
  if (HGLOBAL handle = GetClipboardData(CF_DIB)) {
    if (const BYTE* block = static_cast<const BYTE*>(GlobalLock(handle))) {
      outcome = ReadPastedBlock(block, GlobalSize(handle), picture);
      GlobalUnlock(handle);
    }
  }
  CloseClipboard();
  ArrowCursor();
  switch (outcome) {
    case PasteOutcome::NoData:
      ErrorBox(HWindow, "%s", NoDataText);
      return 0;
    case PasteOutcome::NotSupported:
      ErrorBox(HWindow, "%s", NotSupportedText);
      return 0;
    case PasteOutcome::TooLarge:
      return 0;
    case PasteOutcome::NoMemory:
      ReportNoMemory();
      return 0;
    case PasteOutcome::Pasted:
      break;
  }
  // Only now does the old picture go, to the step that can bring it back.
  HistoryStep step = StepBefore(*this, StepKind::Paste);
  Selection.Active = 0;
  Metadata = PictureMetadata{};  // a pasted picture carries none
  InstallImage(*this, picture.Header, picture.Colors, picture.NumColors, picture.Bits.release());
  if (Is8Bit) RealizeImagePalette();
  ImageLoaded = 1;
  // The pasted picture is no file's: a Save must not write it over the last one.
  File.MakeUntitled();
  AddStep(std::move(step));
  return 1;
}

void TImageWindow::CopyToClipboard() { CopyImage(*this); }

void TImageWindow::CMEditPaste(RTMessage) {
  if (PasteFromClipboard()) UpdateCaption();
  FitWindow();
}

void TImageWindow::CMEditCopy(RTMessage) {
  if (!ImageLoaded) return;
  StopAnimation();
  CopyToClipboard();
}

void TImageWindow::CMEditCut(RTMessage) {
  if (!ImageLoaded) return;
  // A cut takes the whole image, and the image leaves the window only once the
  // clipboard holds it.
  const std::int16_t hadSelection = Selection.Active;
  Selection.Active = 0;
  const bool copied = CopyImage(*this);
  Selection.Active = hadSelection;
  if (copied) RemoveImage(*this, StepKind::Cut);
}

void TImageWindow::CMEditDelete(RTMessage) {
  if (ImageLoaded) RemoveImage(*this, StepKind::Delete);
}
