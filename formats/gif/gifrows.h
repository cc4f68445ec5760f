// The order of the rows in a GIF image's data: top to bottom, or the four passes of an
// interlaced image (every 8th row from row 0, every 8th from row 4, every 4th from
// row 2, every 2nd from row 1).
#pragma once
#include "platform/win/types.h"

class GifRowOrder {
 public:
  GifRowOrder(LONG height, bool interlaced)
      : Interlaced_(interlaced),
        Pass2_((height + 7) / 8),
        Pass3_(Pass2_ + (height + 3) / 8),
        Pass4_(Pass3_ + (height + 1) / 4) {}

  // The picture row (0 at the top) of the stream's row j.
  LONG PictureRow(LONG j) const {
    if (!Interlaced_) return j;
    if (j < Pass2_) return 8 * j;
    if (j < Pass3_) return 8 * (j - Pass2_) + 4;
    if (j < Pass4_) return 4 * (j - Pass3_) + 2;
    return 2 * (j - Pass4_) + 1;
  }

 private:
  bool Interlaced_;
  LONG Pass2_, Pass3_, Pass4_;
};
