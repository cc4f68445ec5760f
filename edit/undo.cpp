// "U&ndo" and "Red&o": the edit history's steps exchanged with the picture.
#include "edit/undo.h"

#include <cstring>
#include <string>

#include "app/imagewindow.h"
#include "app/messages.h"
#include "edit/recordblock.h"
#include "platform/win/text.h"

EditState CaptureEditState(const TImageWindow& w) {
  EditState s;
  s.ImageLoaded = w.ImageLoaded;
  s.Header = w.DibHeader;
  std::memcpy(s.Colors, w.ColorTable, sizeof s.Colors);
  s.NumColors = w.NumColors;
  s.Selection = w.Selection;
  // The drag flags are cleared so that restoring this state cannot put the window back in the
  // middle of a drag.
  s.Selection.Dragging = 0;
  s.Selection.RedrawOutline = 0;
  s.Path = w.File.Path;
  s.Title = w.File.Title;
  s.LastPath = w.File.LastPath;
  s.Format = w.File.Format;
  s.Factor = w.View.Factor;
  s.Metadata = w.Metadata;
  return s;
}

void RestoreEditState(TImageWindow& w, const EditState& s) {
  w.ImageLoaded = s.ImageLoaded;
  w.DibHeader = s.Header;
  std::memcpy(w.ColorTable, s.Colors, sizeof w.ColorTable);
  w.NumColors = s.NumColors;
  // Four bytes for each color: 256 colors make a table of 1024 bytes.
  w.ColorTableSize = 4 * s.NumColors;
  w.Width = s.Header.biWidth;
  w.Height = s.Header.biHeight;
  w.Is8Bit = s.Header.biBitCount == 8 ? 1 : 0;
  // Without a picture RowBytes and ImageSize keep their old values, so they count only while
  // ImageLoaded is set.
  if (s.ImageLoaded) {
    w.RowBytes = DibRowBytes(w.Width, w.Is8Bit ? 8 : 24);
    w.ImageSize = static_cast<DWORD>(w.RowBytes) * static_cast<DWORD>(w.Height);
  }
  w.Selection = s.Selection;
  w.File.Path = s.Path;
  w.File.Title = s.Title;
  w.File.LastPath = s.LastPath;
  w.File.Format = s.Format;
  w.View.Factor = s.Factor;
  w.Metadata = s.Metadata;
  // The palettes are built from ColorTable and NumColors, so this has to follow their restoring
  // above.
  if (w.ImageLoaded && w.Is8Bit) {
    UpdateImagePalette(w);
    if (w.LogPalette) BuildLogPalette(w.LogPalette.get(), w.ColorTable, static_cast<LONG>(w.NumColors));
    w.RealizeImagePalette();
  }
}

HistoryStep StepBefore(TImageWindow& w, StepKind kind) {
  // An edit acts on the frame shown, which stays as the picture.
  w.StopAnimation();
  HistoryStep step;
  step.Kind = kind;
  step.State = CaptureEditState(w);
  // An inverting step needs no saved pixels, since InvertInPlace computes them back from the
  // current ones; the block then stays with the window.
  if (!StepInverts(kind)) {
    step.SwapsBlock = true;
    if (w.ImageLoaded && w.Bits) {
      // The step owns the block from here on, and w.Bits is set to null below so that it has one
      // owner.
      step.Bits.reset(w.Bits);
      step.BitsBytes = w.ImageSize;
    } else if (w.Bits) {
      FreeImageBits(w.Bits);
    }
    w.Bits = nullptr;
  }
  return step;
}

HistoryStep ColorStepBefore(TImageWindow& w, StepKind kind, ImageBitsBlock saved) {
  HistoryStep step;
  step.Kind = kind;
  step.State = CaptureEditState(w);
  // The captured state already holds the changed colors, so the saved table is copied over its
  // first ColorTableSize bytes.
  if (w.Is8Bit) {
    std::memcpy(step.State.Colors, saved.get(), w.ColorTableSize);
  } else {
    step.SwapsBlock = true;
    step.Bits = std::move(saved);
    step.BitsBytes = w.ImageSize;
  }
  return step;
}

void TImageWindow::AddStep(HistoryStep&& step) {
  // Set before each push, so a changed KeepHistory or UndoMemoryMB takes effect with the next
  // step.
  History.SetBound(KeepHistory ? HistoryBoundFor(static_cast<std::uint16_t>(UndoMemoryMB)) : 0);
  History.Push(std::move(step));
  UpdateCaption();
}

namespace {

// Redoes (forward) or undoes an inverting step on the record's pixels; false, after
// the message, when a quarter turn finds no memory for its new block.
bool InvertInPlace(TImageWindow& w, StepKind kind, bool forward) {
  PixelBlock block = BlockOf(w);
  switch (kind) {
    case StepKind::FlipHorizontal:
      FlipBlockHorizontal(block);
      return true;
    case StepKind::FlipVertical:
      FlipBlockVertical(block);
      return true;
    case StepKind::RotateClockwise:
    case StepKind::RotateCounterclockwise: {
      // Undo turns the opposite way: for RotateClockwise with forward false, true == false gives a
      // counterclockwise turn.
      const bool clockwise = (kind == StepKind::RotateClockwise) == forward;
      const PixelBlock turned = TurnBlock(block, clockwise);
      if (!turned.Bits) {
        w.ArrowCursor();
        w.ReportNoMemory();
        return false;
      }
      // The old block is freed only once the turned one exists, so a failed turn leaves the
      // picture whole. Width and height are still the old ones until RestoreEditState runs.
      FreeImageBits(w.Bits);
      w.Bits = turned.Bits;
      return true;
    }
    default:
      return true;
  }
}

}  // namespace

bool TImageWindow::ExchangeStep(bool undo) {
  HistoryStep* step = undo ? History.UndoStep() : History.RedoStep();
  if (!step || SavedCopy || Operation.Running() || Batch.Running) return false;
  WaitCursor();
  // Captured before the pixels or fields change, because the step must end up holding the side
  // that is left.
  EditState now = CaptureEditState(*this);
  if (StepInverts(step->Kind)) {
    // A failed turn returns before the state is exchanged or the history moves, so the same step
    // can be tried again.
    if (ImageLoaded && !InvertInPlace(*this, step->Kind, !undo)) return false;
  } else if (step->SwapsBlock) {
    BYTE* mine = ImageLoaded ? Bits : nullptr;
    const std::size_t mineBytes = mine ? ImageSize : 0;
    // Releasing first empties the step, so the reset below stores the window's block without
    // freeing the one now shown.
    Bits = step->Bits.release();
    step->Bits.reset(mine);
    History.Resized(*step, mineBytes);
  }
  RestoreEditState(*this, step->State);
  // The step now holds the state just left, which lets the same step serve the opposite command.
  step->State = std::move(now);
  if (undo)
    History.DoneUndo();
  else
    History.DoneRedo();
  UpdateCaption();
  FitWindow();
  InvalidateRect(HWindow, nullptr, TRUE);
  ArrowCursor();
  return true;
}

void TImageWindow::StartHistory() { History.Clear(); }

void TImageWindow::CMUndo(RTMessage) { ExchangeStep(true); }

void TImageWindow::CMRedo(RTMessage) { ExchangeStep(false); }

std::string UndoMenuText(const EditHistory& h) {
  if (const HistoryStep* s = h.NextUndo()) return FormatText("U&ndo %s\tCtrl+Z", StepName(s->Kind));
  if (h.CannotUndo()) return "Can't &Undo\tCtrl+Z";
  return "U&ndo\tCtrl+Z";
}

std::string RedoMenuText(const EditHistory& h) {
  if (const HistoryStep* s = h.NextRedo()) return FormatText("Red&o %s\tCtrl+Y", StepName(s->Kind));
  return "Red&o\tCtrl+Y";
}
