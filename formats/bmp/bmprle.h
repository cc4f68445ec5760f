// Run-length encoded bitmap data (8 and 4 bits per pixel) decoded into rows of one
// byte per pixel. Runs that would pass the end of a row are clipped there; nothing
// is written outside the rows of the target. Pixels that the data skips (by a delta,
// an early end of line or of the bitmap) keep what the target held: index 0 in a
// freshly allocated block.
#pragma once
#include <cstddef>

#include "platform/win/types.h"

namespace bmp {

struct RleTarget {
  BYTE* FirstRow = nullptr;    // the row the data starts with
  std::ptrdiff_t RowStep = 0;  // from one row of the data to the next, in bytes
  LONG Width = 0;
  LONG Height = 0;
};

enum class RleEnd {
  Complete,  // an end of bitmap, or the rows ran out
  Cut,       // the data stopped before either
};

// bits: 8 or 4.
RleEnd DecodeRle(const BYTE* data, std::size_t size, int bits, const RleTarget& target);

}  // namespace bmp
