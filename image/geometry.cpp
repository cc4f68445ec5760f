// Geometric transforms of pixel blocks. Every loop runs over whole rows with the
// pixel size fixed at compile time, so no pixel costs a call or a branch on its size.
#include "image/geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "image/imagerecord.h"

namespace {

using Offset = std::ptrdiff_t;

BYTE* RowAt(const PixelBlock& b, LONG storedRow) { return b.Bits + static_cast<Offset>(storedRow) * b.RowBytes; }

template <int P>
void CopyPixel(BYTE* to, const BYTE* from) {
  if constexpr (P == 1) {
    *to = *from;
  } else {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
  }
}

template <int P>
void MirrorRows(PixelBlock& b) {
  for (LONG y = 0; y < b.Height; ++y) {
    BYTE* left = RowAt(b, y);
    BYTE* right = left + static_cast<Offset>(b.Width - 1) * P;
    for (LONG k = 0; k < b.Width / 2; ++k, left += P, right -= P) std::swap_ranges(left, left + P, right);
  }
}

// The quarter turn walks the new block in square tiles, so that the rows of the old
// block it reads across stay in the cache while a tile is filled.
constexpr LONG TurnTile = 64;

template <int P>
void Turn(const PixelBlock& from, PixelBlock& to, bool clockwise) {
  const LONG w = from.Width, h = from.Height;  // the new block is h wide and w high
  const Offset step = clockwise ? from.RowBytes : -static_cast<Offset>(from.RowBytes);
  for (LONG r0 = 0; r0 < w; r0 += TurnTile) {
    const LONG r1 = std::min(r0 + TurnTile, w);
    for (LONG c0 = 0; c0 < h; c0 += TurnTile) {
      const LONG c1 = std::min(c0 + TurnTile, h);
      for (LONG r = r0; r < r1; ++r) {
        // New stored row r, column c: clockwise old stored row c, column w-1-r;
        // counter-clockwise old stored row h-1-c, column r.
        Offset in = clockwise ? static_cast<Offset>(c0) * from.RowBytes + static_cast<Offset>(w - 1 - r) * P
                              : static_cast<Offset>(h - 1 - c0) * from.RowBytes + static_cast<Offset>(r) * P;
        BYTE* out = RowAt(to, r) + static_cast<Offset>(c0) * P;
        for (LONG c = c0; c < c1; ++c, in += step, out += P) CopyPixel<P>(out, from.Bits + in);
      }
    }
  }
}

// Steps through floor(i * from / to) for i = 0, 1, 2, ... without a division per step.
class NearestIndex {
 public:
  NearestIndex(LONG from, LONG to) : Whole_(from / to), Part_(from % to), To_(to) {}
  LONG Current() const { return Index_; }
  void Next() {
    Index_ += Whole_;
    Rest_ += Part_;
    if (Rest_ >= To_) {
      Rest_ -= To_;
      ++Index_;
    }
  }

 private:
  LONG Whole_, Part_, To_;
  LONG Index_ = 0;
  long long Rest_ = 0;  // below To_; adding Part_ must not overflow
};

template <int P>
void Resample(const PixelBlock& from, PixelBlock& to) {
  NearestIndex row(from.Height, to.Height);
  LONG lastRow = -1;
  const std::size_t rowPixelBytes = static_cast<std::size_t>(to.Width) * P;
  for (LONG j = 0; j < to.Height; ++j, row.Next()) {
    BYTE* out = RowAt(to, j);
    if (row.Current() == lastRow) {
      // Enlarging: the row repeats the one just made.
      std::memcpy(out, out - to.RowBytes, rowPixelBytes);
      continue;
    }
    lastRow = row.Current();
    const BYTE* in = RowAt(from, lastRow);
    NearestIndex column(from.Width, to.Width);
    for (LONG i = 0; i < to.Width; ++i, column.Next(), out += P)
      CopyPixel<P>(out, in + static_cast<Offset>(column.Current()) * P);
  }
}

}  // namespace

PixelBlock NewPixelBlock(LONG width, LONG height, int bytesPerPixel) {
  PixelBlock b;
  b.Width = width;
  b.Height = height;
  b.BytesPerPixel = bytesPerPixel;
  DWORD size = 0;
  if (ImageSizeFor(width, height, bytesPerPixel * 8, b.RowBytes, size)) b.Bits = AllocImageBits(size);
  return b;
}

PixelBlock CropBlock(const PixelBlock& source, LONG left, LONG top, LONG width, LONG height) {
  const bool inside = left >= 0 && top >= 0 && width > 0 && height > 0 &&
                      static_cast<long long>(left) + width <= source.Width &&
                      static_cast<long long>(top) + height <= source.Height;
  if (!inside) return PixelBlock{};
  PixelBlock b = NewPixelBlock(width, height, source.BytesPerPixel);
  if (!b.Bits) return b;
  const std::size_t bytes = static_cast<std::size_t>(width) * source.BytesPerPixel;
  const Offset skip = static_cast<Offset>(left) * source.BytesPerPixel;
  // Displayed row top + k is stored row (Height - 1 - top - k); in the new block,
  // row (height - 1 - k).
  for (LONG k = 0; k < height; ++k)
    std::memcpy(RowAt(b, height - 1 - k), RowAt(source, source.Height - 1 - top - k) + skip, bytes);
  return b;
}

void FlipBlockVertical(PixelBlock& block) {
  for (LONG i = 0; i < block.Height / 2; ++i) {
    BYTE* bottom = RowAt(block, i);
    std::swap_ranges(bottom, bottom + block.RowBytes, RowAt(block, block.Height - 1 - i));
  }
}

void FlipBlockHorizontal(PixelBlock& block) {
  if (block.BytesPerPixel == 1)
    MirrorRows<1>(block);
  else
    MirrorRows<3>(block);
}

PixelBlock TurnBlock(const PixelBlock& source, bool clockwise) {
  PixelBlock b = NewPixelBlock(source.Height, source.Width, source.BytesPerPixel);
  if (!b.Bits) return b;
  if (source.BytesPerPixel == 1)
    Turn<1>(source, b, clockwise);
  else
    Turn<3>(source, b, clockwise);
  return b;
}

PixelBlock ResampleBlock(const PixelBlock& source, LONG width, LONG height) {
  if (width <= 0 || height <= 0 || source.Width <= 0 || source.Height <= 0) return PixelBlock{};
  PixelBlock b = NewPixelBlock(width, height, source.BytesPerPixel);
  if (!b.Bits) return b;
  if (source.BytesPerPixel == 1)
    Resample<1>(source, b);
  else
    Resample<3>(source, b);
  return b;
}
