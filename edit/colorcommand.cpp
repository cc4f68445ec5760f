// The frame of the four color commands.
#include "edit/colorcommand.h"

#include <cstring>
#include <new>

#include "app/valuescrollbar.h"
#include "edit/undo.h"
#include "image/imagerecord.h"

namespace {

// Bytes of the colors a color command saves: the color table in use, or every pixel.
DWORD SavedColorBytes(const TImageWindow& w) { return w.Is8Bit ? w.ColorTableSize : w.ImageSize; }

BYTE* ImageColors(TImageWindow& w) { return w.Is8Bit ? reinterpret_cast<BYTE*>(w.ColorTable) : w.Bits; }

// Cancel: the colors of the saved copy come back exactly, and the copy goes.
void RestoreSavedCopy(TImageWindow& w) {
  w.WaitCursor();
  if (w.Is8Bit) {
    HugeCopy(reinterpret_cast<BYTE*>(w.ColorTable), w.SavedCopy.get(), static_cast<LONG>(w.ColorTableSize));
    w.SavedCopy.reset();
    w.UpdatePalette();
  } else {
    // The copy has the pixel block's size and allocator: it becomes the pixel block.
    InstallImage(w, w.DibHeader, nullptr, 0, w.SavedCopy.release());
  }
  InvalidateRect(w.HWindow, nullptr, FALSE);
  w.ArrowCursor();
}

// The step of the running color command.
StepKind RunningStep = StepKind::HSVAdjust;

// Whether the colors differ from the saved copy (an OK without a change is no step).
bool ColorsChanged(TImageWindow& w) { return std::memcmp(w.SavedCopy.get(), ImageColors(w), SavedColorBytes(w)) != 0; }

// The saved copy becomes the step's state before the change.
void KeepAsStep(TImageWindow& w) {
  if (!ColorsChanged(w)) {
    w.SavedCopy.reset();
    return;
  }
  w.AddStep(ColorStepBefore(w, RunningStep, std::move(w.SavedCopy)));
}

// Whatever ends the dialog, the saved copy does not outlive the command: kept on a
// result other than 0 (as the history's step), restored otherwise (also when the
// dialog's loop unwinds).
struct SavedCopyScope {
  TImageWindow& w;
  int result = 0;
  ~SavedCopyScope() {
    if (!w.SavedCopy) return;
    if (result != 0) {
      KeepAsStep(w);
    } else {
      RestoreSavedCopy(w);
    }
  }
};

}  // namespace

void RunColorCommand(TImageWindow& w, StepKind step, TDialog* (*makeDialog)(TImageWindow& parent)) {
  // A color dialog is already open when there is a saved copy; its menu is out of
  // reach then, but a second frame must never take the first one's copy.
  if (!w.ImageLoaded || w.SavedCopy) return;
  w.StopAnimation();
  w.WaitCursor();
  const DWORD size = SavedColorBytes(w);
  w.SavedCopy.reset(AllocImageBits(size));
  if (!w.SavedCopy) {
    w.ArrowCursor();
    w.ReportNoMemory();
    return;
  }
  HugeCopy(w.SavedCopy.get(), ImageColors(w), static_cast<LONG>(size));
  w.ArrowCursor();

  RunningStep = step;
  SavedCopyScope scope{w};
  try {
    scope.result = w.GetApplication()->ExecDialog(makeDialog(w));
  } catch (const std::bad_alloc&) {
    w.ReportNoMemory();
    scope.result = 0;
  }
}

// The colors shown become the ones the dialog goes on from: a step of the history
// (the saved copy passes to it, and a new copy is taken).
void TImageWindow::CommitSavedCopy() {
  if (!SavedCopy) return;
  WaitCursor();
  const DWORD size = SavedColorBytes(*this);
  if (ColorsChanged(*this)) {
    ImageBitsBlock next(AllocImageBits(size));
    if (next) {
      AddStep(ColorStepBefore(*this, RunningStep, std::move(SavedCopy)));
      SavedCopy = std::move(next);
    } else {
      // No room for both: the change stays, and no step before it can be undone.
      History.Break();
      UpdateCaption();
    }
  }
  HugeCopy(SavedCopy.get(), ImageColors(*this), static_cast<LONG>(size));
  ArrowCursor();
}

const RGBQUAD* ColorSourceTable(const TImageWindow& w) {
  return w.SavedCopy ? reinterpret_cast<const RGBQUAD*>(w.SavedCopy.get()) : w.ColorTable;
}

PixelRows ColorPixelRows(TImageWindow& w) {
  return PixelRows{w.SavedCopy ? w.SavedCopy.get() : w.Bits, w.Bits, w.Width, w.Height, w.RowBytes};
}

bool BeginColorChange(TImageWindow& w) {
  if (!w.ImageLoaded) return false;
  w.WaitCursor();
  return true;
}

void EndColorChange(TImageWindow& w) {
  w.UpdatePalette();
  InvalidateRect(w.HWindow, nullptr, FALSE);
  w.ArrowCursor();
}

bool CloseForMissingControls(TDialog& dialog, bool missing) {
  if (!missing) return false;
  MainWindow->ReportNoMemory();
  dialog.CloseWindow(0);
  return true;
}

void ResetBars(std::initializer_list<TValueScrollBar*> bars, int min, int max) {
  for (TValueScrollBar* bar : bars) {
    bar->SetRange(min, max);
    bar->SetValue(0);
  }
}
