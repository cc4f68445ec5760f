// DecodedRows: library rows into a picture of the program's own (bottom-up BGR or
// 8-bit rows), through the picture builder and the RGB row conversion.
#include "formats/decodedrows.h"

#include <cstring>
#include <new>

#include "formats/rgbrows.h"

namespace {

// Adding 127 before the division rounds to the nearest level: black at alpha 128 gives (0 + 255 *
// 127 + 127) / 255 = 127, and alpha 0 gives 255 whatever c is.
inline BYTE OverWhite(unsigned c, unsigned a) { return static_cast<BYTE>((c * a + 255u * (255u - a) + 127u) / 255u); }

}  // namespace

bool DecodedRows::Start(LONG width, LONG height, int channels, bool read8Bit) {
  Width_ = width;
  Height_ = height;
  Channels_ = channels;
  const bool gray = channels <= 2;
  Quantize_ = !gray && read8Bit;
  const PictureBuilder::Form form = gray        ? PictureBuilder::Form::Indexed
                                    : Quantize_ ? PictureBuilder::Form::Reduced
                                                : PictureBuilder::Form::TrueColor;
  if (!Builder_.Start(width, height, form)) return false;
  if (gray)
    for (int i = 0; i < 256; ++i) {
      const BYTE v = static_cast<BYTE>(i);
      Builder_.Colors()[i] = RGBQUAD{v, v, v, 0};
    }
  // The cube is fed BGR rows, so each color row is first converted into this scratch row. The
  // nothrow form turns a failed allocation into the false that Start promises.
  if (Quantize_) {
    Row_.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(width) * 3]);
    if (!Row_) return false;
  }
  return true;
}

void DecodedRows::PutRow(LONG y, const std::uint8_t* s) {
  BYTE* const row = Builder_.Row(y);
  const std::size_t n = static_cast<std::size_t>(Width_);
  switch (Channels_) {
    case 1:
      std::memcpy(row, s, n);
      return;
    case 2:
      for (std::size_t x = 0; x < n; ++x, s += 2) row[x] = OverWhite(s[0], s[1]);
      return;
    default:
      break;
  }
  // Here Channels_ is neither 1 nor 2, and whatever is not 3 is read as four bytes a pixel.
  const RgbRowForm form = Channels_ == 3 ? RgbRowForm::Rgb : RgbRowForm::Rgba;
  if (!Quantize_) {
    RgbRowToBgr(form, s, n, row);
    return;
  }
  RgbRowToBgr(form, s, n, Row_.get());
  Builder_.PutBgr(y, Row_.get());
}

void DecodedRows::FillWhite() {
  // The pixels only: the rows' padding stays zero.
  const std::size_t used = static_cast<std::size_t>(Width_) * (Builder_.EightBit() ? 1 : 3);
  // In the gray table that Start filled, index 255 is white, and in true color 255 is each full
  // component; a reduced picture has to ask the cube which index is white.
  const BYTE white = Quantize_ ? ColorCube::NearestIndex(255, 255, 255) : 255;
  for (LONG y = 0; y < Height_; ++y) std::memset(Builder_.Row(y), white, used);
}

Picture DecodedRows::Take() {
  Row_.reset();
  // Gray pictures count all 256 table entries set in Start; the other forms pass 0.
  return Builder_.Finish(Channels_ <= 2 ? 256 : 0);
}
