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

// Thrown by a run-length routine when the file ends where a packet header is due.
struct TargaDataEnded {};

// Writes width pixels to row: 1 byte each for index and gray pixels, 3 (blue, green,
// red) for the others. Pixel bytes past the end of the file read as 255.
using TargaRowRoutine = void (*)(TargaPixelInput& input, BYTE* row, LONG width);

TargaRowRoutine TargaRowRoutineFor(TargaPixels pixels, bool runLength);

// Bytes that the routine writes per pixel.
inline int TargaOutputBytes(TargaPixels pixels) {
  return pixels == TargaPixels::Index || pixels == TargaPixels::Gray ? 1 : 3;
}
