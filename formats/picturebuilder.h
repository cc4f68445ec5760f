// The new picture a reader fills row by row from the top: its pixel block (the
// record's rows run bottom-up), 24-bit pixels or, when "8-bit Bitmap" reduces true
// color, indexes through the read's own color cube, and its color table.
#pragma once
#include <cstddef>
#include <memory>

#include "formats/codec.h"
#include "formats/quantizer/colorcube.h"

class PictureBuilder {
 public:
  enum class Form {
    TrueColor,  // 24-bit pixels
    Reduced,    // true color through the color cube into 8 bits
    Indexed,    // 8-bit indexes the reader gives, with its own colors
  };

  // Allocates the pixel block (and the cube's arrays); false when the memory cannot
  // be had. The size has been checked against the limit before.
  bool Start(LONG width, LONG height, Form form);
  // Picture row y (from the top) of the block: width pixels of 3 bytes, or 1.
  BYTE* Row(LONG y) const {
    return Bits_.get() + static_cast<std::size_t>(Height_ - 1 - y) * static_cast<std::size_t>(RowBytes_);
  }
  // Puts picture row y from blue-green-red pixels: as they are, or through the cube
  // (whose rows must then come in order from the top).
  void PutBgr(LONG y, const BYTE* bgr);
  // Rows from y to the bottom, which a damaged file did not give: white.
  void FillWhiteFrom(LONG y);
  bool Reduced() const { return Form_ == Form::Reduced; }
  bool EightBit() const { return Form_ != Form::TrueColor; }
  // The colors of an indexed picture (at most 256).
  RGBQUAD* Colors() { return Colors_; }
  // The picture, with numColors colors for an indexed one (the cube's 256 for a
  // reduced one).
  Picture Finish(DWORD numColors = 0);

 private:
  ImageBitsBlock Bits_;
  ColorCube Cube_;
  RGBQUAD Colors_[256]{};
  LONG Width_ = 0, Height_ = 0, RowBytes_ = 0;
  Form Form_ = Form::TrueColor;
};
