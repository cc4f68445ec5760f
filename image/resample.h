// Resampling of pixel blocks by a filter: the nearest pixel (the Resize command's
// rule), or a weighted sum of the source pixels under a box, triangle or Lanczos
// (3 lobes) kernel widened by the reduction factor when shrinking. The filtered
// forms run separably, columns first into 8-bit rows, then rows, each pass in
// bands of rows on the cores, with weights in 22-bit fixed point.
#pragma once
#include <string_view>

#include "image/geometry.h"

enum class ResampleFilter { Nearest, Box, Triangle, Lanczos };

// "nearest", "box", "triangle", "lanczos"; false for any other name.
bool ResampleFilterNamed(std::string_view name, ResampleFilter& filter);

// The block resampled to width x height. Nearest keeps the block's kind (ResampleBlock);
// the others need colors and take 24-bit blocks, so an 8-bit block is widened through
// its color table first (table of 256 entries) and the result is 24-bit. Bits is null
// when the memory cannot be had or a size is not positive.
PixelBlock FilterBlock(const PixelBlock& source, LONG width, LONG height, ResampleFilter filter,
                       const RGBQUAD* table = nullptr);

// An 8-bit block's pixels as blue, green, red through the color table.
PixelBlock WidenIndexedBlock(const PixelBlock& source, const RGBQUAD* table);
