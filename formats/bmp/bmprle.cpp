#include "formats/bmp/bmprle.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
RleEnd Decode(RleInput& in, const RleTarget& t) {
  // The data ends: a cut, unless it was its bound that stopped it.
  const auto ended = [&in] { return in.LimitReached() ? RleEnd::Complete : RleEnd::Cut; };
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
    if (in.Ensure(2) < 2) return ended();
    const LONG count = in.Data()[0];
    const BYTE second = in.Data()[1];
    in.Skip(2);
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
      case 2: {  // delta: right and up (in file order)
        if (in.Ensure(2) < 2) return ended();
        const BYTE* p = in.Data();
        x = std::min<LONG>(x + p[0], width);
        moveTo(y + p[1]);
        in.Skip(2);
        break;
      }
      default: {  // absolute run of `second` pixels, padded to a 16-bit boundary
        const LONG pixels = second;
        const std::size_t bytes =
            Bits == 8 ? static_cast<std::size_t>(pixels) : static_cast<std::size_t>(pixels + 1) / 2;
        const std::size_t padded = (bytes + 1) & ~std::size_t{1};
        const std::size_t available = in.Ensure(padded);
        const LONG present = Bits == 8
                                 ? static_cast<LONG>(std::min(bytes, available))
                                 : static_cast<LONG>(std::min<std::size_t>(pixels, 2 * std::min(bytes, available)));
        if (present > 0) CopyAbsolute<Bits>(row + x, std::min(present, width - x), in.Data());
        if (available < bytes) return ended();
        in.Skip(std::min(padded, available));
        x = std::min(x + pixels, width);
        break;
      }
    }
  }
}

}  // namespace

unsigned long long RleDataBound(LONG width, LONG height) {
  if (width <= 0 || height <= 0) return 2;
  const unsigned long long w = static_cast<unsigned long long>(width);
  const unsigned long long h = static_cast<unsigned long long>(height);
  return h * (4 * w + 258 + 4) + 2;
}

RleInput::RleInput(const BYTE* data, std::size_t size) : Next_(data), End_(data + size) {}

RleInput::RleInput(Refill refill, unsigned long long limit)
    : Buffer_(new BYTE[PieceBytes]),
      Next_(Buffer_.get()),
      End_(Buffer_.get()),
      Refill_(std::move(refill)),
      Left_(limit) {}

std::size_t RleInput::Fill(std::size_t n) {
  std::size_t available = static_cast<std::size_t>(End_ - Next_);
  if (!Refill_ || Ended_) return available;
  // What is left moves to the buffer's start; the next piece follows it.
  BYTE* const buffer = Buffer_.get();
  std::memmove(buffer, Next_, available);
  Next_ = buffer;
  while (available < n && Left_ > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<unsigned long long>(PieceBytes - available, Left_));
    const std::size_t got = Refill_(buffer + available, want);
    if (got == 0) {
      Ended_ = true;
      break;
    }
    available += got;
    Left_ -= got;
  }
  End_ = buffer + available;
  return available;
}

RleEnd DecodeRle(RleInput& input, int bits, const RleTarget& target) {
  if (target.Width <= 0 || target.Height <= 0) return RleEnd::Complete;
  return bits == 4 ? Decode<4>(input, target) : Decode<8>(input, target);
}

RleEnd DecodeRle(const BYTE* data, std::size_t size, int bits, const RleTarget& target) {
  RleInput input(data, size);
  return DecodeRle(input, bits, target);
}

}  // namespace bmp
