/*
 * Gathers a picture row by row in one pixel block and hands it over with its header and color
 * table. Start must succeed first, because it sets the size and form that row addressing uses.
 * Finish moves the block out, so no row may be written after it.
 */
#include "formats/picturebuilder.h"

#include <cstring>

bool PictureBuilder::Start(LONG width, LONG height, Form form) {
  Form_ = form;
  Width_ = width;
  Height_ = height;
  DWORD imageSize = 0;
  if (!ImageSizeFor(width, height, EightBit() ? 8 : 24, RowBytes_, imageSize)) return false;
  Bits_.reset(AllocImageBits(imageSize));
  if (!Bits_) return false;
  if (form == Form::Reduced) {
    if (!Cube_.Start(width)) return false;
    ColorCube::WritePalette(Colors_);
  }
  return true;
}

void PictureBuilder::PutBgr(LONG y, const BYTE* bgr) {
  if (Form_ == Form::Reduced)
    Cube_.ConvertRow(Row(y), bgr);
  else
    std::memcpy(Row(y), bgr, static_cast<std::size_t>(Width_) * 3);
}

void PictureBuilder::FillWhiteFrom(LONG y) {
  // The cube's white where the cube reduces; an indexed
  // picture's rows keep index 0.
  const int value = Form_ == Form::TrueColor ? 255
                    : Form_ == Form::Reduced ? ColorCube::NearestIndex(255, 255, 255)
                                             : 0;
  // The fill covers the row padding too; y at or beyond Height_ writes nothing.
  for (; y < Height_; ++y) std::memset(Row(y), value, static_cast<std::size_t>(RowBytes_));
}

Picture PictureBuilder::Finish(DWORD numColors) {
  Picture picture;
  // The caller's count matters only for an indexed picture.
  if (Form_ == Form::Reduced) numColors = ColorCube::Colors;
  if (Form_ == Form::TrueColor) numColors = 0;
  InitDibHeader(picture.Header, Width_, Height_, EightBit() ? 8 : 24, static_cast<WORD>(numColors));
  std::memcpy(picture.Colors, Colors_, sizeof Colors_);
  picture.NumColors = numColors;
  picture.Bits = std::move(Bits_);
  Cube_.End();
  return picture;
}
