// The color cube itself: a fixed palette of 8 x 8 x 4 red, green and blue levels
// (index 32 r + 4 g + b) and the row conversion with serpentine Floyd-Steinberg
// error diffusion in sixteenths. The load-time readers use it through the module
// functions of quantizer.h; the GIF writer keeps a cube of its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/win/types.h"

class ColorCube {
 public:
  static constexpr int Colors = 256;

  // Writes the 256 cube colors (blue, green and red bytes; each reserved byte is
  // left as it was).
  static void WritePalette(RGBQUAD* colorTable);
  // The palette index a pixel takes without any error carried.
  static BYTE NearestIndex(BYTE red, BYTE green, BYTE blue);

  ColorCube() = default;
  ColorCube(const ColorCube&) = delete;
  ColorCube& operator=(const ColorCube&) = delete;

  // Prepares the conversion of rows of width pixels: errors cleared, the first row
  // going left to right. False (and nothing kept) when the error arrays cannot be
  // had or the width is not positive.
  bool Start(LONG width);
  // Converts one row of width blue-green-red pixels (3 bytes each) into width
  // palette indexes, then flips the direction for the next row.
  void ConvertRow(BYTE* outputRow, const BYTE* inputRow);
  // Releases the error arrays; harmless when nothing is held.
  void End();

  bool Active() const { return Errors_ != nullptr; }
  LONG Width() const { return Width_; }

 private:
  std::unique_ptr<std::int32_t[]> Errors_;  // 3 components x 2 rows x (width + 2)
  std::size_t Cells_ = 0;                   // width + 2
  LONG Width_ = 0;
  int Current_ = 0;  // which of the two rows holds the incoming errors
  bool RightToLeft_ = false;
};
