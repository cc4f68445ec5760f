/*
 * Checks the channel masks, then converts rows by masking and shifting each channel and widening
 * it to 8 bits. The constructor prepares a lookup table for each channel of up to MaxTableBits,
 * and ConvertRow computes wider channels pixel by pixel.
 */
#include "formats/bmp/bmpbitfields.h"

#include <bit>
#include <cstdint>

namespace bmp {

namespace {

// Channels up to this many bits are widened through a table.
constexpr int MaxTableBits = 16;

bool Contiguous(DWORD mask) {
  const DWORD run = mask >> std::countr_zero(mask);
  // Adding 1 to an unbroken run clears all its bits: 0x07E0 shifts to 0x3F, and 0x3F & 0x40 is 0.
  // For 0x0A, 5 & 6 leaves 4, so it fails.
  return (run & (run + 1)) == 0;
}

template <int Bytes>
DWORD PixelAt(const BYTE* p) {
  if constexpr (Bytes == 2)
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8);
  else
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

bool ValidBitFieldMasks(const DWORD masks[3], int pixelBits) {
  // A 32-bit value cannot be shifted by 32, so full-width pixels get their mask directly.
  const DWORD inside = pixelBits >= 32 ? 0xFFFFFFFFu : (DWORD{1} << pixelBits) - 1;
  DWORD taken = 0;
  for (int i = 0; i < 3; ++i) {
    const DWORD m = masks[i];
    // Zero is tested first, since Contiguous would shift an empty mask by 32.
    if (m == 0 || (m & ~inside) != 0 || !Contiguous(m) || (m & taken) != 0) return false;
    taken |= m;
  }
  return true;
}

BYTE WidenChannel(DWORD v, int bits) {
  const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
  // Adding max / 2 rounds to nearest: 16 of 5 bits gives (4080 + 15) / 31 = 132.
  return static_cast<BYTE>((std::uint64_t{v} * 255 + max / 2) / max);
}

BitFieldRows::BitFieldRows(const DWORD masks[3], int pixelBits) : PixelBits_(pixelBits) {
  for (int c = 0; c < 3; ++c) {
    Channel& ch = Channels_[c];
    ch.Mask = masks[2 - c];  // masks are red, green, blue
    ch.Shift = std::countr_zero(ch.Mask);
    ch.Bits = std::popcount(ch.Mask);
    if (ch.Bits <= MaxTableBits) {
      std::vector<BYTE>& table = Tables_[c];
      table.resize(std::size_t{1} << ch.Bits);
      for (DWORD v = 0; v < table.size(); ++v) table[v] = WidenChannel(v, ch.Bits);
      ch.Lookup = table.data();
    }
  }
}

namespace {

template <int Bytes, class Channel>
void Convert(const Channel* channels, const BYTE* in, BYTE* out, LONG width) {
  for (LONG x = 0; x < width; ++x, in += Bytes, out += 3) {
    const DWORD pixel = PixelAt<Bytes>(in);
    for (int c = 0; c < 3; ++c) {
      const Channel& ch = channels[c];
      const DWORD v = (pixel & ch.Mask) >> ch.Shift;
      out[c] = ch.Lookup ? ch.Lookup[v] : WidenChannel(v, ch.Bits);
    }
  }
}

}  // namespace

void BitFieldRows::ConvertRow(const BYTE* in, BYTE* out, LONG width) const {
  if (PixelBits_ == 16)
    Convert<2>(Channels_, in, out, width);
  else
    Convert<4>(Channels_, in, out, width);
}

}  // namespace bmp
