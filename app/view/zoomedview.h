// Drawing part of a zoomed view: the view pixels of a rectangle, computed from the
// picture's rows. Below 100% each view pixel is the average of the image pixels it
// covers (no aliasing); above it each image pixel is a block of equal view pixels.
// 8-bit pictures are seen through their colors, so the result is always true color.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/win/types.h"

// The picture as the image record holds it: bottom-up rows of rowBytes bytes, 24-bit
// blue-green-red, or 8-bit indexes into colors (256 entries).
struct PictureRows {
  const BYTE* bits = nullptr;
  LONG width = 0, height = 0, rowBytes = 0;
  const RGBQUAD* colors = nullptr;  // null for a 24-bit picture
};

// The view rectangle to draw, in view pixels, within the zoomed picture's size.
struct ViewRect {
  LONG left = 0, top = 0, width = 0, height = 0;
};

// Reused between paints: the spans of the columns and rows.
struct ZoomScratch {
  std::vector<LONG> columns, rows;
  std::vector<BYTE> pixels;  // the drawn rectangle, top-down, 24-bit rows
};

// Draws the rectangle into scratch.pixels as top-down 24-bit rows of
// ZoomedRowBytes(rect.width) bytes.
void RenderZoomed(const PictureRows& picture, double factor, const ViewRect& rect, ZoomScratch& scratch);
LONG ZoomedRowBytes(LONG width);
