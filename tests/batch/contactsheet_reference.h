// The contact sheet computed the plain way, straight from its definition, for the
// tests to hold the program's result against.
#pragma once
#include <cstdint>
#include <vector>

#include "batch/batch_support.h"

namespace batchtest {

// B, G, R of the picture's pixel (x, y), y from the top; 8-bit ones through their colors.
void SourceColor(const TestPicture& p, LONG x, LONG y, int bgr[3]);

struct ReferenceThumbnail {
  LONG width = 0, height = 0;
  std::vector<BYTE> pixels;  // B, G, R, top row first
};

// s = min(160 / w, 120 / h, 1) as an exact fraction; tw, th = max(1, floor(size * s));
// each pixel the rounded average of its block.
ReferenceThumbnail ReferenceThumbnailOf(const TestPicture& p);

// Where thumbnail i of that size goes on a sheet with that many columns.
void ReferencePlace(std::size_t i, int columns, LONG tw, LONG th, LONG& left, LONG& top);

// 0xRRGGBB of the window's 24-bit image at (x, y), y from the top.
std::uint32_t ImageRgb(const TImageWindow& w, LONG x, LONG y);

}  // namespace batchtest
