/*
 * Decides which entry sizes can be decoded and turns packed entries into table colors, stepping by
 * whole bytes.
 */
#include "formats/targa/targacolormap.h"

#include "formats/targa/targaexpand.h"

bool TargaMapEntrySizeSupported(int entryBits) {
  return entryBits == 15 || entryBits == 16 || entryBits == 24 || entryBits == 32;
}

void DecodeTargaColorMap(const BYTE* entries, int entryBits, int length, RGBQUAD* table) {
  const int bytes = TargaMapEntryBytes(entryBits);
  for (int i = 0; i < length; ++i, entries += bytes) {
    RGBQUAD& c = table[i];
    if (bytes == 2) {
      const unsigned word = entries[0] | (static_cast<unsigned>(entries[1]) << 8);
      // Blue is the low five bits and bit 15 is dropped: the word 0x7C00 gives red 31, widened to
      // 255.
      c = RGBQUAD{TargaExpand5[word & 31], TargaExpand5[(word >> 5) & 31], TargaExpand5[(word >> 10) & 31], 0};
    } else {
      c = RGBQUAD{entries[0], entries[1], entries[2], 0};
    }
  }
}
