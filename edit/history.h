// The edit history: the steps that changed the picture since it was opened, each
// able to put back what was there before it and to do itself again. A step holds
// the small state of the picture (header, colors, selection, file state, zoom) and,
// where the change cannot be inverted, the pixel block on the other side of it; a
// flip or a quarter turn holds no block and is undone by its inverse. Undo and redo
// exchange the step's state with the window's, so a step always holds the side it
// is not showing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "edit/selectionstate.h"
#include "image/imagerecord.h"
#include "image/metadata.h"

enum class StepKind {
  Crop,
  Resize,
  FlipHorizontal,
  FlipVertical,
  RotateClockwise,
  RotateCounterclockwise,
  HSVAdjust,
  ColorBalance,
  Contrast,
  Gamma,
  Paste,
  Cut,
  Delete,
  ContactSheet,
};

// The step's name in the Edit menu ("Crop", "Rotate Clockwise").
const char* StepName(StepKind kind);
// The steps undone by their inverse, holding no pixel block.
bool StepInverts(StepKind kind);

// What a step puts back besides the pixel block.
struct EditState {
  std::int16_t ImageLoaded = 0;
  BITMAPINFOHEADER Header{};
  RGBQUAD Colors[256]{};
  DWORD NumColors = 0;
  SelectionState Selection;
  std::string Path, Title, LastPath;
  std::int16_t Format = 1;
  double Factor = 1.0;       // the zoom
  PictureMetadata Metadata;  // a paste or a sheet starts without; undo gives it back
};

struct HistoryStep {
  StepKind Kind = StepKind::Crop;
  EditState State;
  // Whether undo and redo exchange the record's pixel block with Bits (which may be
  // empty: the side of a Cut without a picture).
  bool SwapsBlock = false;
  ImageBitsBlock Bits;
  std::size_t BitsBytes = 0;
  // The states on either side of the step (EditHistory's numbering).
  long long Before = 0, After = 0;
};

class EditHistory {
 public:
  // A new picture: no steps, nothing changed.
  void Clear();
  // The most bytes of pixel blocks the steps may hold.
  void SetBound(std::size_t bytes) { Bound_ = bytes; }
  std::size_t Bound() const { return Bound_; }
  std::size_t Bytes() const { return Bytes_; }
  std::size_t Steps() const { return Steps_.size(); }

  // Adds a step after the current position; the steps that could be redone go. The
  // oldest steps go while the blocks exceed the bound; a step whose block alone
  // exceeds it is not kept, and no step before it can be undone any more.
  void Push(HistoryStep&& step);
  // The picture changed by a step that could not be kept (not enough memory): the
  // history before it is lost, as with a step over the bound.
  void Break();

  const HistoryStep* NextUndo() const;
  const HistoryStep* NextRedo() const;
  // The step an undo or redo exchanges; null when there is none. Done* moves the
  // position past it once the exchange succeeded.
  HistoryStep* UndoStep();
  HistoryStep* RedoStep();
  void DoneUndo();
  void DoneRedo();
  // A step's block changed size in an exchange.
  void Resized(HistoryStep& step, std::size_t bytes);

  // The last change could not be kept: the menu says "Can't Undo".
  bool CannotUndo() const { return CannotUndo_ && !NextUndo(); }
  // The picture differs from the state last opened or saved.
  bool Changed() const { return Position_ != SavedAt_; }
  void MarkSaved() { SavedAt_ = Position_; }

 private:
  void DropOldest();
  void DropRedoSteps();

  std::deque<HistoryStep> Steps_;
  std::size_t Current_ = 0;  // the steps before it can be undone, the others redone
  // Every state the picture passes through has its own number, never reused, so
  // that the saved state is known again after undo and redo, and never mistaken
  // for a new one.
  long long Position_ = 0;
  long long SavedAt_ = 0;
  long long Numbered_ = 0;
  std::size_t Bound_ = 0;
  std::size_t Bytes_ = 0;
  bool CannotUndo_ = false;
};

// The bound a setting gives: its megabytes, or for 0 a quarter of the machine's
// memory, at most 2 GB.
std::size_t HistoryBoundFor(int megabytes);
