// Pictures from the rows a decoding library gives: top row first, 8-bit samples,
// gray, gray and alpha, RGB or RGBA. Alpha is composited over white (as PNG files
// are), color rows go through the color cube on an 8-bit read, gray rows become an
// 8-bit picture with a gray table; the block, the cube and the color rows are
// PictureBuilder's and RgbRowToBgr's. Used by the readers whose library decodes the
// whole picture (AVIF and HEIC, JPEG XL).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/codec.h"
#include "formats/picturebuilder.h"

class DecodedRows {
 public:
  // Allocates the picture of width x height pixels for rows of channels samples
  // (1 gray, 2 gray and alpha, 3 RGB, 4 RGBA); false when the memory cannot be had
  // (nothing reported: the caller reports it). The size has been checked.
  bool Start(LONG width, LONG height, int channels, bool read8Bit);
  // Row y (0 is the top) from width pixels of the channels given to Start. Rows of
  // a read with the color cube go in order, top to bottom.
  void PutRow(LONG y, const std::uint8_t* samples);
  // Sets every pixel white (what a cut file's missing part shows).
  void FillWhite();
  // The picture, which the rows no longer hold.
  Picture Take();

  LONG Width() const { return Width_; }
  LONG Height() const { return Height_; }

 private:
  PictureBuilder Builder_;
  std::unique_ptr<BYTE[]> Row_;  // one BGR row for the cube
  LONG Width_ = 0;
  LONG Height_ = 0;
  int Channels_ = 3;
  bool Quantize_ = false;
};
