// The edit history's bookkeeping: positions, the saved state and the memory bound.
#include "edit/history.h"

#include <unistd.h>

#include <algorithm>

// Keeps the steps in one deque, split at Current_ into those to undo and those to redo. An undo or
// redo fetches its step with UndoStep or RedoStep, and DoneUndo or DoneRedo then moves the
// position. Bytes_ has to stay the sum of the steps' BitsBytes, so whatever removes or resizes a
// step adjusts it too. Position_ numbers the state now shown, and comparing it with SavedAt_ tells
// whether the picture changed.
const char* StepName(StepKind kind) {
  switch (kind) {
    case StepKind::Crop:
      return "Crop";
    case StepKind::Resize:
      return "Resize";
    case StepKind::FlipHorizontal:
      return "Flip Horizontal";
    case StepKind::FlipVertical:
      return "Flip Vertical";
    case StepKind::RotateClockwise:
      return "Rotate Clockwise";
    case StepKind::RotateCounterclockwise:
      return "Rotate Counterclockwise";
    case StepKind::HSVAdjust:
      return "HSV Adjustment";
    case StepKind::ColorBalance:
      return "Color Balance";
    case StepKind::Contrast:
      return "Contrast Enhancement";
    case StepKind::Gamma:
      return "Gamma Correction";
    case StepKind::Paste:
      return "Paste";
    case StepKind::Cut:
      return "Cut";
    case StepKind::Delete:
      return "Delete";
    case StepKind::ContactSheet:
      return "Contact Sheet";
  }
  return "";
}

bool StepInverts(StepKind kind) {
  switch (kind) {
    case StepKind::FlipHorizontal:
    case StepKind::FlipVertical:
    case StepKind::RotateClockwise:
    case StepKind::RotateCounterclockwise:
      return true;
    default:
      return false;
  }
}

void EditHistory::Clear() {
  Steps_.clear();
  Current_ = 0;
  Bytes_ = 0;
  CannotUndo_ = false;
  Position_ = SavedAt_ = ++Numbered_;
}

void EditHistory::DropRedoSteps() {
  while (Steps_.size() > Current_) {
    Bytes_ -= Steps_.back().BitsBytes;
    Steps_.pop_back();
  }
}

// Needs at least one step before Current_; at 0 the unsigned index would wrap around.
void EditHistory::DropOldest() {
  Bytes_ -= Steps_.front().BitsBytes;
  Steps_.pop_front();
  --Current_;
}

void EditHistory::Push(HistoryStep&& step) {
  // Afterwards Steps_.size() equals Current_, so push_back puts the new step exactly at the
  // position.
  DropRedoSteps();
  if (step.BitsBytes > Bound_) {
    Break();
    return;
  }
  step.Before = Position_;
  // With the picture saved in state 2 and undone to 1, a new step leads to 3, so Changed() is
  // true; a second state 2 would pass for the saved one.
  step.After = Position_ = ++Numbered_;
  Bytes_ += step.BitsBytes;
  Steps_.push_back(std::move(step));
  ++Current_;
  CannotUndo_ = false;
  while (Bytes_ > Bound_ && Current_ > 1) DropOldest();
}

void EditHistory::Break() {
  Steps_.clear();
  Current_ = 0;
  Bytes_ = 0;
  CannotUndo_ = true;
  // SavedAt_ is left alone, so the picture counts as changed until MarkSaved or Clear.
  Position_ = ++Numbered_;
}

const HistoryStep* EditHistory::NextUndo() const { return Current_ > 0 ? &Steps_[Current_ - 1] : nullptr; }

const HistoryStep* EditHistory::NextRedo() const { return Current_ < Steps_.size() ? &Steps_[Current_] : nullptr; }

HistoryStep* EditHistory::UndoStep() { return Current_ > 0 ? &Steps_[Current_ - 1] : nullptr; }

HistoryStep* EditHistory::RedoStep() { return Current_ < Steps_.size() ? &Steps_[Current_] : nullptr; }

void EditHistory::DoneUndo() {
  // The undone step lies just before Current_, so the decrement comes first; DoneRedo reads its
  // step before the increment.
  --Current_;
  Position_ = Steps_[Current_].Before;
}

void EditHistory::DoneRedo() {
  Position_ = Steps_[Current_].After;
  ++Current_;
}

void EditHistory::Resized(HistoryStep& step, std::size_t bytes) {
  Bytes_ = Bytes_ - step.BitsBytes + bytes;
  step.BitsBytes = bytes;
}

std::size_t HistoryBoundFor(int megabytes) {
  constexpr std::size_t MB = 1024 * 1024;
  if (megabytes > 0) return static_cast<std::size_t>(megabytes) * MB;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  std::size_t quarter = 256 * MB;
  // Dividing first keeps the product small: 4194304 pages of 4096 bytes give 4 GB, which the limit
  // below cuts to 2 GB.
  if (pages > 0 && pageSize > 0) quarter = static_cast<std::size_t>(pages) / 4 * static_cast<std::size_t>(pageSize);
  return std::min<std::size_t>(quarter, 2048 * MB);
}
