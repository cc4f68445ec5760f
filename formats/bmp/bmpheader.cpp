/*
 * Decodes the info header by its size into a BmpInfo, then checks that its bit count and
 * compression go together. The size picks the header form, and the form decides which fields are
 * read and which compressions are accepted. CheckBmpFormat returns null for a readable format and
 * fills the layout, or returns the message to show.
 */
#include "formats/bmp/bmpheader.h"

#include <cstring>
#include <initializer_list>

#include "formats/bmp/bmpfile.h"
#include "formats/bmp/bmpmessages.h"

namespace bmp {

bool KnownInfoHeaderSize(DWORD size) {
  return size == Os2HeaderSize || (size >= 16 && size <= 64) || size == 108 || size == MaxInfoHeaderSize;
}

BmpHeaderForm InfoHeaderForm(DWORD size) {
  if (size == Os2HeaderSize) return BmpHeaderForm::Os2v1;
  // Sizes not listed here fall to OS/2 2.x: 40 is a Windows header, while 16, 48 and 64 are Os2v2.
  if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124) return BmpHeaderForm::Windows;
  return BmpHeaderForm::Os2v2;
}

BmpInfo DecodeInfoHeader(const BYTE* bytes, DWORD size) {
  BmpInfo info;
  info.HeaderSize = size;
  info.Form = InfoHeaderForm(size);
  if (info.Form == BmpHeaderForm::Os2v1) {
    // This form has 16-bit unsigned sizes and no compression field, so the rest of info keeps its
    // defaults.
    info.Width = GetWord(bytes + 4);
    info.Height = GetWord(bytes + 6);
    info.Planes = GetWord(bytes + 8);
    info.Bits = GetWord(bytes + 10);
    return info;
  }
  // Fields beyond a short header read as zero: one of 16 bytes ends after the bit count, so its
  // compression becomes 0, which is BI_RGB.
  BYTE h[MaxInfoHeaderSize]{};
  std::memcpy(h, bytes, size < sizeof h ? size : sizeof h);
  info.Width = static_cast<LONG>(GetDword(h + 4));
  info.Height = static_cast<LONG>(GetDword(h + 8));
  info.Planes = GetWord(h + 12);
  info.Bits = GetWord(h + 14);
  info.Compression = GetDword(h + 16);
  info.XPelsPerMeter = static_cast<LONG>(GetDword(h + 24));
  info.YPelsPerMeter = static_cast<LONG>(GetDword(h + 28));
  info.ClrUsed = GetDword(h + 32);
  info.ClrImportant = GetDword(h + 36);
  // From 52 bytes on, the Windows header holds the red, green and blue masks; the
  // OS/2 2.x fields there mean other things.
  info.HeaderHasMasks = info.Form == BmpHeaderForm::Windows && size >= 52;
  if (info.HeaderHasMasks)
    for (int i = 0; i < 3; ++i) info.Masks[i] = GetDword(h + 40 + 4 * i);
  return info;
}

namespace {

bool IsBitCount(int bits, std::initializer_list<int> allowed) {
  for (int b : allowed)
    if (bits == b) return true;
  return false;
}

}  // namespace

const char* CheckBmpFormat(const BmpInfo& info, BmpLayout& layout) {
  layout = BmpLayout{};
  if (info.Form == BmpHeaderForm::Os2v1) {
    if (info.Planes != 1) return BadPlanes;
    if (!IsBitCount(info.Bits, {1, 4, 8, 24})) return BadBitCount;
    layout.Pixels = info.Bits == 24 ? BmpPixels::Rgb24 : BmpPixels::Indexed;
    // Color table entries of this form take three bytes, with no fourth reserved byte.
    layout.EntrySize = 3;
    return nullptr;
  }
  // OS/2 2.x uses 3 for Huffman and 4 for 24-bit run-length data; 4 and 5 of the
  // Windows form are JPEG and PNG inside the bitmap.
  const DWORD c = info.Compression;
  const bool windows = info.Form == BmpHeaderForm::Windows;
  const bool known =
      c == BI_RGB || c == BI_RLE8 || c == BI_RLE4 || (windows && (c == BI_BITFIELDS || c == BI_ALPHABITFIELDS));
  if (!known) return Compressed;
  if (!IsBitCount(info.Bits, {1, 4, 8, 16, 24, 32})) return BadBitCount;
  switch (c) {
    case BI_RGB:
      // Uncompressed pixels of 16 and 32 bits also go through the bit masks.
      layout.Pixels = info.Bits <= 8 ? BmpPixels::Indexed : info.Bits == 24 ? BmpPixels::Rgb24 : BmpPixels::BitFields;
      return nullptr;
    case BI_RLE8:
      layout.Pixels = BmpPixels::Rle8;
      return info.Bits == 8 ? nullptr : Compressed;
    case BI_RLE4:
      layout.Pixels = BmpPixels::Rle4;
      return info.Bits == 4 ? nullptr : Compressed;
    default:  // bit fields, with or without an alpha mask
      if (info.Bits != 16 && info.Bits != 32) return Compressed;
      layout.Pixels = BmpPixels::BitFields;
      // Masks missing from the header follow it as 4-byte words: three for the colors, or four
      // when an alpha mask is added.
      if (!info.HeaderHasMasks) layout.MaskWordsAfterHeader = c == BI_ALPHABITFIELDS ? 4 : 3;
      return nullptr;
  }
}

}  // namespace bmp
