// Reading Targa pixel rows, plain or run-length, from a buffered stream. The routine
// for a file is chosen once from its header; each one is a tight loop over the row.
#pragma once
#include <cstdio>

#include "formats/targa/targaheader.h"
#include "platform/win/types.h"

struct TargaPixelInput {
  std::FILE* File = nullptr;
  // Run-length state; packets run on across row ends.
  LONG PacketLeft = 0;  // pixels still due from the current packet
  bool Repeat = false;  // the current packet repeats one pixel
  BYTE Pixel[3]{};      // that pixel, as written to the row
};

// Writes width pixels to row: 1 byte each for index and gray pixels, 3 (blue, green,
// red) for the others. What the file no longer holds (pixel bytes past its end, and
// every pixel after a packet header that is missing) reads as bytes of 255, so the
// stream's end-of-file flag is the only sign that the file was cut.
using TargaRowRoutine = void (*)(TargaPixelInput& input, BYTE* row, LONG width);

TargaRowRoutine TargaRowRoutineFor(TargaPixels pixels, bool runLength);

// Bytes that the routine writes per pixel.
inline int TargaOutputBytes(TargaPixels pixels) {
  return pixels == TargaPixels::Index || pixels == TargaPixels::Gray ? 1 : 3;
}
