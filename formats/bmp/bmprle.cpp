#include "formats/bmp/bmprle.h"

#include <algorithm>
#include <cstring>

namespace bmp {

namespace {

// Writes count pixels of a run at out: one value for 8 bits, two alternating
// nibbles (high first) for 4 bits.
template <int Bits>
void FillRun(BYTE* out, LONG count, BYTE value) {
  if constexpr (Bits == 8) {
    std::memset(out, value, static_cast<std::size_t>(count));
  } else {
    const BYTE pair[2] = {static_cast<BYTE>(value >> 4), static_cast<BYTE>(value & 0x0F)};
    for (LONG i = 0; i < count; ++i) out[i] = pair[i & 1];
  }
}

// Writes count pixels of an absolute run from its bytes.
template <int Bits>
void CopyAbsolute(BYTE* out, LONG count, const BYTE* in) {
  if constexpr (Bits == 8) {
    std::memcpy(out, in, static_cast<std::size_t>(count));
  } else {
    for (LONG i = 0; i < count; ++i) out[i] = (i & 1) ? in[i >> 1] & 0x0F : in[i >> 1] >> 4;
  }
}

template <int Bits>
RleEnd Decode(const BYTE* p, std::size_t size, const RleTarget& t) {
  const BYTE* const end = p + size;
  const LONG width = t.Width;
  long long y = 0;  // a delta may carry it past the last row
  LONG x = 0;       // never past width: what lies beyond is clipped
  BYTE* row = t.FirstRow;
  const auto moveTo = [&](long long newY) {
    y = newY;
    if (y < t.Height) row = t.FirstRow + static_cast<std::ptrdiff_t>(y) * t.RowStep;
  };
  for (;;) {
    if (y >= t.Height) return RleEnd::Complete;
    if (end - p < 2) return RleEnd::Cut;
    const LONG count = p[0];
    const BYTE second = p[1];
    p += 2;
    if (count > 0) {
      FillRun<Bits>(row + x, std::min(count, width - x), second);
      x = std::min(x + count, width);
      continue;
    }
    switch (second) {
      case 0:  // end of line
        x = 0;
        moveTo(y + 1);
        break;
      case 1:  // end of bitmap
        return RleEnd::Complete;
      case 2:  // delta: right and up (in file order)
        if (end - p < 2) return RleEnd::Cut;
        x = std::min<LONG>(x + p[0], width);
        moveTo(y + p[1]);
        p += 2;
        break;
      default: {  // absolute run of `second` pixels, padded to a 16-bit boundary
        const LONG pixels = second;
        const std::size_t bytes =
            Bits == 8 ? static_cast<std::size_t>(pixels) : static_cast<std::size_t>(pixels + 1) / 2;
        const std::size_t available = static_cast<std::size_t>(end - p);
        const LONG present = Bits == 8
                                 ? static_cast<LONG>(std::min(bytes, available))
                                 : static_cast<LONG>(std::min<std::size_t>(pixels, 2 * std::min(bytes, available)));
        CopyAbsolute<Bits>(row + x, std::min(present, width - x), p);
        if (available < bytes) return RleEnd::Cut;
        p += std::min((bytes + 1) & ~std::size_t{1}, available);
        x = std::min(x + pixels, width);
        break;
      }
    }
  }
}

}  // namespace

RleEnd DecodeRle(const BYTE* data, std::size_t size, int bits, const RleTarget& target) {
  if (target.Width <= 0 || target.Height <= 0) return RleEnd::Complete;
  return bits == 4 ? Decode<4>(data, size, target) : Decode<8>(data, size, target);
}

}  // namespace bmp
