// Where one RGBA screen differs from another: the rectangle an animation writer puts
// down for a frame over the one before.
#pragma once
#include "platform/win/types.h"

struct FrameRect {
  LONG X = 0, Y = 0, Width = 0, Height = 0;
};

// The smallest rectangle holding every pixel (4 bytes) in which the screens of width x
// height pixels differ; the top-left pixel when they are the same (a frame needs one).
FrameRect ChangedRect(const BYTE* before, const BYTE* after, LONG width, LONG height);
