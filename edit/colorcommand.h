// The frame the four color commands share: a saved copy of the colors, a modal
// dialog that previews on the image from that copy, and keep (OK) or restore
// (Cancel) at the end. And the two ends of every color operation.
#pragma once
#include <initializer_list>

#include "app/imagewindow.h"
#include "image/colormaps.h"

// Runs the dialog that makeDialog creates (with the window as parent) inside the
// frame. Does nothing without an image; reports and opens nothing when the saved
// copy cannot be had.
void RunColorCommand(TImageWindow& w, StepKind step, TDialog* (*makeDialog)(TImageWindow& parent));

// Where a color operation reads: the saved copy while a color dialog runs, else the
// image itself (the operation then works in place).
const RGBQUAD* ColorSourceTable(const TImageWindow& w);
PixelRows ColorPixelRows(TImageWindow& w);

class TValueScrollBar;

// For the SetupWindow of a color dialog: when some control object could not be
// made, reports it and closes the dialog with 0 (which restores the saved copy);
// true then.
bool CloseForMissingControls(TDialog& dialog, bool missing);
// Sets each bar's range and puts it at 0 (its label shows 0).
void ResetBars(std::initializer_list<TValueScrollBar*> bars, int min, int max);

// The start of a color operation: false without an image; else the wait cursor.
bool BeginColorChange(TImageWindow& w);
// The end: the palette follows the color table, the picture is repainted, the arrow.
void EndColorChange(TImageWindow& w);
