/*
 * Finds the bounding rectangle of the pixels that differ, comparing whole rows first and scanning
 * only the rows that differ.
 */
#include "formats/animation/changedrect.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

FrameRect ChangedRect(const BYTE* before, const BYTE* after, LONG width, LONG height) {
  LONG x0 = width, y0 = height, x1 = 0, y1 = 0;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (LONG y = 0; y < height; ++y) {
    const BYTE* a = before + static_cast<std::size_t>(y) * rowBytes;
    const BYTE* b = after + static_cast<std::size_t>(y) * rowBytes;
    if (std::memcmp(a, b, rowBytes) == 0) continue;
    // The row differs somewhere, so both scans stop inside it.
    LONG first = 0, last = width - 1;
    while (std::memcmp(a + first * 4, b + first * 4, 4) == 0) ++first;
    while (std::memcmp(a + last * 4, b + last * 4, 4) == 0) --last;
    x0 = std::min(x0, first);
    // The right and bottom edges are exclusive: changes at columns 3 and 7 give x0 = 3, x1 = 8 and
    // a width of 5.
    x1 = std::max(x1, last + 1);
    y0 = std::min(y0, y);
    y1 = y + 1;
  }
  if (x0 >= x1) return {0, 0, 1, 1};
  return {x0, y0, x1 - x0, y1 - y0};
}
