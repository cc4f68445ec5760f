// The image record's pixel rows seen as a pixel block, and the installing of a new
// block of other dimensions (crop, rotate, resize).
#pragma once
#include "edit/history.h"
#include "image/geometry.h"

class TImageWindow;

// The record's rows (the window must hold an image).
PixelBlock BlockOf(const TImageWindow& w);

// Installs the new block through InstallImage, which frees the old rows: Width,
// Height, RowBytes, ImageSize and the header follow it (same bit count, the old
// color counts); ColorTable and NumColors stay. A selection no longer fits the new
// dimensions and is dropped.
void InstallBlock(TImageWindow& w, const PixelBlock& block);

// The end of Crop and Resize: the new block installed and the window fitted to it;
// without a block (no memory, or a size that cannot be counted), the error box and
// the image as it was. 1 when installed.
// The change is a step of the edit history.
int FinishWithBlock(TImageWindow& w, const PixelBlock& block, StepKind kind);
