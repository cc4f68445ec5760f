// Pixels of 16 and 32 bits whose red, green and blue sit under bit masks, widened to
// rows of blue, green, red bytes. Anything outside the three masks (an alpha
// channel, unused bits) is ignored: the colors are taken as stored.
#pragma once
#include <vector>

#include "platform/win/types.h"

namespace bmp {

// Red, green, blue of the layouts a file without masks has: 5-5-5 and 8-8-8.
inline constexpr DWORD Default16Masks[3] = {0x7C00, 0x03E0, 0x001F};
inline constexpr DWORD Default32Masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};

// Each mask non-empty, one run of set bits, inside the pixel's bits, and no two
// sharing a bit.
bool ValidBitFieldMasks(const DWORD masks[3], int pixelBits);

// A channel value v of n bits widened to the nearest 8-bit value:
// (v x 255 + (2^n - 1) / 2) / (2^n - 1).
BYTE WidenChannel(DWORD v, int bits);

class BitFieldRows {
 public:
  // masks: red, green, blue, valid by ValidBitFieldMasks; pixelBits: 16 or 32.
  BitFieldRows(const DWORD masks[3], int pixelBits);
  BitFieldRows(const BitFieldRows&) = delete;  // the channels point into the tables
  BitFieldRows& operator=(const BitFieldRows&) = delete;
  // Converts width pixels of one file row into width blue, green, red triples.
  void ConvertRow(const BYTE* in, BYTE* out, LONG width) const;

 private:
  struct Channel {
    DWORD Mask = 0;
    int Shift = 0;
    int Bits = 0;
    const BYTE* Lookup = nullptr;  // the widened values when the channel is narrow
  };
  Channel Channels_[3];  // blue, green, red: the output order
  std::vector<BYTE> Tables_[3];
  int PixelBits_ = 32;
};

}  // namespace bmp
