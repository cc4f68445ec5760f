// The window's side of the edit history: the steps the editing commands record and
// the Undo and Redo commands that exchange them with the picture (edit/undo.cpp).
#pragma once
#include <string>

#include "edit/history.h"

class TImageWindow;

// The step of a change about to be made, holding the state before it. A step that
// does not invert takes the record's pixel block (the record is left without one:
// the change installs its new block next, or leaves no picture).
HistoryStep StepBefore(TImageWindow& w, StepKind kind);
// The step of a color command whose dialog changed the picture in place: the state
// before it is the record's with the saved colors (an 8-bit picture's color table)
// or the saved pixel block (24 bits), which the step takes.
HistoryStep ColorStepBefore(TImageWindow& w, StepKind kind, ImageBitsBlock saved);
// The picture as a step recorded it (undo and redo): the header, colors and sizes,
// the selection, the file state and the zoom; the pixel block is the caller's.
void RestoreEditState(TImageWindow& w, const EditState& state);
EditState CaptureEditState(const TImageWindow& w);

// The Edit menu's texts: the step's name after "U&ndo" and "Red&o", or "Can't
// &Undo" once a change could not be kept.
std::string UndoMenuText(const EditHistory& h);
std::string RedoMenuText(const EditHistory& h);
