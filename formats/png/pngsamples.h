// How the samples of one unfiltered PNG row become pixels of the image record:
// one byte each (a palette index or a gray level) or three (blue, green, red).
// 16-bit samples keep their most significant byte; alpha is composited over white
// after that reduction, c' = (c a + 255 (255 - a) + 127) / 255.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

// The tRNS key of a gray or RGB file: the one sample value (at the file's depth)
// that is fully transparent.
struct PngColorKey {
  bool Present = false;
  std::uint16_t Gray = 0, Red = 0, Green = 0, Blue = 0;
};

// Converts count pixels of a row.
using PngRowConverter = void (*)(const BYTE* samples, std::size_t count, BYTE* out, const PngColorKey& key);

// The routine for a color type and depth (the header checks have passed); null for
// none. A gray file of 8 bits or fewer gives its samples as they are: its key is in
// the color table.
PngRowConverter PngConverterFor(int colorType, int depth, bool key);
// Bytes each converted pixel takes: 1 or 3.
int PngOutputBytes(int colorType);

inline BYTE PngOverWhite(unsigned c, unsigned a) {
  return static_cast<BYTE>((c * a + 255u * (255u - a) + 127u) / 255u);
}

// An animation frame's samples become red, green, blue and alpha bytes instead, 16-bit
// samples keeping their most significant byte. A palette file's indexes, and the
// levels of a gray file of 8 bits or fewer, go through Table (four bytes an entry,
// its key level transparent there); a 16-bit gray or an RGB file's key is Key.
struct PngRgbaColors {
  BYTE Table[256 * 4]{};
  PngColorKey Key;
};
using PngRgbaConverter = void (*)(const BYTE* samples, std::size_t count, BYTE* out, const PngRgbaColors& colors);
PngRgbaConverter PngRgbaConverterFor(int colorType, int depth);
