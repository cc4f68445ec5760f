// DecodedRows: library rows into a picture of the program's own (bottom-up BGR or
// 8-bit rows).
#include "formats/decodedrows.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

inline BYTE OverWhite(unsigned c, unsigned a) { return static_cast<BYTE>((c * a + 255u * (255u - a) + 127u) / 255u); }

}  // namespace

bool DecodedRows::Start(LONG width, LONG height, int channels, bool read8Bit) {
  Width_ = width;
  Height_ = height;
  Channels_ = channels;
  const bool gray = channels <= 2;
  Quantize_ = !gray && read8Bit;
  const bool eightBit = gray || Quantize_;
  DWORD imageSize = 0;
  if (!ImageSizeFor(width, height, eightBit ? 8 : 24, RowBytes_, imageSize)) return false;
  DWORD colors = 0;
  if (gray) {
    for (int i = 0; i < 256; ++i) {
      const BYTE v = static_cast<BYTE>(i);
      Picture_.Colors[i] = RGBQUAD{v, v, v, 0};
    }
    colors = 256;
  } else if (Quantize_) {
    if (!Cube_.Start(width)) return false;
    Row_.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(width) * 3]);
    if (!Row_) return false;
    ColorCube::WritePalette(Picture_.Colors);
    colors = ColorCube::Colors;
  }
  InitDibHeader(Picture_.Header, width, height, eightBit ? 8 : 24, static_cast<WORD>(colors));
  Picture_.NumColors = colors;
  Picture_.Bits.reset(AllocImageBits(imageSize));
  if (!Picture_.Bits) return false;
  // Row padding stays zero.
  std::memset(Picture_.Bits.get(), 0, imageSize);
  return true;
}

void DecodedRows::PutRow(LONG y, const std::uint8_t* s) {
  BYTE* const row =
      Picture_.Bits.get() + static_cast<std::size_t>(Height_ - 1 - y) * static_cast<std::size_t>(RowBytes_);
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
  BYTE* out = Quantize_ ? Row_.get() : row;
  if (Channels_ == 3) {
    for (std::size_t x = 0; x < n; ++x, s += 3, out += 3) {
      out[0] = s[2];
      out[1] = s[1];
      out[2] = s[0];
    }
  } else {
    for (std::size_t x = 0; x < n; ++x, s += 4, out += 3) {
      const unsigned a = s[3];
      out[0] = OverWhite(s[2], a);
      out[1] = OverWhite(s[1], a);
      out[2] = OverWhite(s[0], a);
    }
  }
  if (Quantize_) Cube_.ConvertRow(row, Row_.get());
}

void DecodedRows::FillWhite() {
  const bool eightBit = Picture_.Header.biBitCount == 8;
  const std::size_t used = static_cast<std::size_t>(Width_) * (eightBit ? 1 : 3);
  BYTE white = 255;
  if (Quantize_) white = ColorCube::NearestIndex(255, 255, 255);
  for (LONG y = 0; y < Height_; ++y)
    std::memset(Picture_.Bits.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(RowBytes_), white, used);
}

Picture DecodedRows::Take() {
  Cube_.End();
  Row_.reset();
  return std::move(Picture_);
}
