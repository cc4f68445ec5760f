// Geometric transforms of pixel blocks: crop, flips, quarter turns and resampling.
// They know nothing of the window: a block is a picture's rows as the image record
// holds them (bottom-up, each row padded to a multiple of 4 bytes). The flips work
// in place and allocate nothing; the others return a new, zero-filled block, so row
// padding never carries stale memory, and leave the source as it was.
#pragma once
#include "platform/win/types.h"

struct PixelBlock {
  BYTE* Bits = nullptr;
  LONG Width = 0;
  LONG Height = 0;
  LONG RowBytes = 0;
  int BytesPerPixel = 1;  // 1 (palette indexes) or 3 (blue, green, red)

  DWORD Size() const { return static_cast<DWORD>(RowBytes) * static_cast<DWORD>(Height); }
};

// A zero-filled block of that size; Bits is null when its size cannot be formed in
// 32 bits or the memory cannot be had. Free it with FreeImageBits.
PixelBlock NewPixelBlock(LONG width, LONG height, int bytesPerPixel);

// The rectangle of width x height pixels whose top-left pixel, as displayed, is
// (left, top). Bits is null when the rectangle is not wholly inside the source or
// no memory is left.
PixelBlock CropBlock(const PixelBlock& source, LONG left, LONG top, LONG width, LONG height);

// Mirrors top to bottom: whole rows, padding included, change places.
void FlipBlockVertical(PixelBlock& block);
// Mirrors left to right within each row; padding is not touched.
void FlipBlockHorizontal(PixelBlock& block);

// The block turned a quarter turn clockwise (or counter-clockwise): Height x Width.
PixelBlock TurnBlock(const PixelBlock& source, bool clockwise);

// Nearest-neighbour resampling to width x height, rounding down: new stored row j
// takes old stored row j * Height / height (counted from the bottom), new column i
// old column i * Width / width.
PixelBlock ResampleBlock(const PixelBlock& source, LONG width, LONG height);
