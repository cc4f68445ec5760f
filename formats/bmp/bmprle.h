// Run-length encoded bitmap data (8 and 4 bits per pixel) decoded into rows of one
// byte per pixel. Runs that would pass the end of a row are clipped there; nothing
// is written outside the rows of the target. Pixels that the data skips (by a delta,
// an early end of line or of the bitmap) keep what the target held: index 0 in a
// freshly allocated block.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/win/types.h"

namespace bmp {

struct RleTarget {
  BYTE* FirstRow = nullptr;    // the row the data starts with
  std::ptrdiff_t RowStep = 0;  // from one row of the data to the next, in bytes
  LONG Width = 0;
  LONG Height = 0;
};

enum class RleEnd {
  Complete,  // an end of bitmap, the rows ran out, or the data's bound was reached
  Cut,       // the data stopped before either
};

// The most bytes that run-length data of a picture this size can put to use: each
// pixel written or skipped takes at most 4 (a delta of one pixel), each row one run
// clipped at its end (258) and a change of line (4), and the end of the bitmap 2.
// What follows could only be runs and deltas that change nothing.
unsigned long long RleDataBound(LONG width, LONG height);

// The data as the decoder takes it: a block in memory, or pieces that a reader
// supplies, at most `limit` bytes in all.
class RleInput {
 public:
  // Puts up to `bytes` more bytes of data in buffer and returns how many; 0 at the
  // end of the data.
  using Refill = std::function<std::size_t(BYTE* buffer, std::size_t bytes)>;

  RleInput(const BYTE* data, std::size_t size);
  RleInput(Refill refill, unsigned long long limit);

  // Makes n bytes (n at most 260) available at Data(), unless the data ends first;
  // returns how many are available (fewer than n only at the end).
  std::size_t Ensure(std::size_t n) {
    const std::size_t available = static_cast<std::size_t>(End_ - Next_);
    return available >= n ? available : Fill(n);
  }
  const BYTE* Data() const { return Next_; }
  void Skip(std::size_t n) { Next_ += n; }
  // The data ended because the limit was reached, not because there was no more.
  bool LimitReached() const { return Refill_ && !Ended_ && Left_ == 0; }

 private:
  static constexpr std::size_t PieceBytes = 64 * 1024;
  // Ensure's slow way: the next pieces after what is left.
  std::size_t Fill(std::size_t n);
  std::unique_ptr<BYTE[]> Buffer_;
  const BYTE* Next_ = nullptr;
  const BYTE* End_ = nullptr;
  Refill Refill_;
  unsigned long long Left_ = 0;  // bytes the refill may still bring
  bool Ended_ = false;           // the refill has given its last byte
};

// bits: 8 or 4.
RleEnd DecodeRle(RleInput& input, int bits, const RleTarget& target);
RleEnd DecodeRle(const BYTE* data, std::size_t size, int bits, const RleTarget& target);

}  // namespace bmp
