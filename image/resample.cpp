/*
 * Resizes pixel blocks by giving each target pixel a weighted sum of nearby source pixels.
 * FilterBlock drives it: it hands the nearest filter to ResampleBlock, widens an 8-bit source to
 * 24 bits, then runs FilterColumns and FilterRows for the directions whose size changes. Before
 * each pass MakeTaps works out which source positions every target position reads and their
 * fixed-point weights; the passes only read that table, so the bands of ForRowBands can share it.
 * Running out of memory on the way comes back as a block with null Bits.
 */
#include "image/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "image/imagerecord.h"
#include "image/rowbands.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int WeightBits = 22;
// One half in fixed point; sums start from it, so that the shift in Clip rounds to the nearest
// value instead of down.
constexpr std::int32_t Half = 1 << (WeightBits - 1);

// Open on one side so that a source pixel on the border of two spans counts once: shrinking 3 to
// 2, the middle pixel lies at 0.5 for target 0 and at -0.5 for target 1, and only target 0 takes
// it.
double BoxWeight(double x) { return x > -0.5 && x <= 0.5 ? 1.0 : 0.0; }
double TriangleWeight(double x) {
  x = std::fabs(x);
  return x < 1.0 ? 1.0 - x : 0.0;
}
double Sinc(double x) {
  if (x == 0.0) return 1.0;
  x *= Pi;
  return std::sin(x) / x;
}
double LanczosWeight(double x) { return x > -3.0 && x < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0; }

struct Kernel {
  double support;
  double (*weight)(double);
};

Kernel KernelOf(ResampleFilter f) {
  switch (f) {
    case ResampleFilter::Box:
      return {0.5, BoxWeight};
    case ResampleFilter::Triangle:
      return {1.0, TriangleWeight};
    default:
      return {3.0, LanczosWeight};
  }
}

// For every target position, the run of source positions it sums and their weights
// (Size per position, the unused ones zero).
struct Taps {
  std::vector<LONG> First;
  std::vector<int> Count;
  // Fixed point with WeightBits fraction bits; the weights of position i start at i * Size.
  std::vector<std::int32_t> Weights;
  int Size = 0;
};

// Target position i stands for source span [i, i + 1) * from / to; its kernel is
// centered there and, when shrinking, stretched by the factor.
Taps MakeTaps(LONG from, LONG to, const Kernel& kernel) {
  Taps t;
  const double scale = static_cast<double>(from) / to;
  const double stretch = std::max(scale, 1.0);
  const double support = kernel.support * stretch;
  // Room for the longest run: shrinking 4 to 2 with the triangle kernel gives scale 2, support 2
  // and 5 slots.
  t.Size = static_cast<int>(std::ceil(support)) * 2 + 1;
  t.First.resize(static_cast<std::size_t>(to));
  t.Count.resize(static_cast<std::size_t>(to));
  t.Weights.assign(static_cast<std::size_t>(to) * static_cast<std::size_t>(t.Size), 0);
  std::vector<double> w(static_cast<std::size_t>(t.Size));
  for (LONG i = 0; i < to; ++i) {
    const double center = (i + 0.5) * scale;
    // The run is cut at the block's edges. In the same example position 0 has center 1, so it runs
    // from 0 up to 3 and reads three pixels with weights 0.75, 0.75 and 0.25.
    const LONG first = std::max<LONG>(0, static_cast<LONG>(center - support + 0.5));
    const LONG end = std::min<LONG>(from, static_cast<LONG>(center + support + 0.5));
    const int count = std::clamp<int>(static_cast<int>(end - first), 0, t.Size);
    double total = 0.0;
    for (int k = 0; k < count; ++k) total += w[k] = kernel.weight((first + k - center + 0.5) / stretch);
    std::int32_t* out = &t.Weights[static_cast<std::size_t>(i) * t.Size];
    for (int k = 0; k < count; ++k) {
      // Dividing by the total makes the weights add up to one, but for rounding, so a flat color
      // keeps its value even where an edge cut the run; 0.75 of 1.75 becomes about 0.43.
      const double v = (total != 0.0 ? w[k] / total : 0.0) * (1 << WeightBits);
      // The cast drops the fraction toward zero, so the half is added away from zero; Lanczos
      // weights can be negative.
      out[k] = static_cast<std::int32_t>(v < 0 ? v - 0.5 : v + 0.5);
    }
    t.First[i] = first;
    t.Count[i] = count;
  }
  return t;
}

// The negative lobes of Lanczos can push a sum below 0 or past 255, hence both limits. The upper
// one is 2^30, about what a run of full 255s comes to and half of what a signed 32-bit sum can
// hold.
inline BYTE Clip(std::int32_t v) {
  if (v <= 0) return 0;
  if (v >= (256 << WeightBits)) return 255;
  return static_cast<BYTE>(v >> WeightBits);
}

// Rows of a block by their place from the top.
struct Rows {
  BYTE* Bits;
  LONG Height;
  std::size_t Pitch;
  bool BottomUp;
  BYTE* Row(LONG top) const { return Bits + static_cast<std::size_t>(BottomUp ? Height - 1 - top : top) * Pitch; }
};

// Columns: every row of the source becomes a row of taps.Count.size() pixels.
void FilterColumns(const Rows& from, const Rows& to, const Taps& taps) {
  const LONG width = static_cast<LONG>(taps.First.size());
  ForRowBands(from.Height, from.Pitch, [&](LONG firstRow, LONG endRow) {
    for (LONG y = firstRow; y < endRow; ++y) {
      const BYTE* src = from.Row(y);
      BYTE* dst = to.Row(y);
      const std::int32_t* weights = taps.Weights.data();
      for (LONG x = 0; x < width; ++x, weights += taps.Size, dst += 3) {
        std::int32_t b = Half, g = Half, r = Half;
        const BYTE* p = src + static_cast<std::size_t>(taps.First[x]) * 3;
        for (int k = 0, n = taps.Count[x]; k < n; ++k, p += 3) {
          const std::int32_t w = weights[k];
          b += p[0] * w;
          g += p[1] * w;
          r += p[2] * w;
        }
        dst[0] = Clip(b);
        dst[1] = Clip(g);
        dst[2] = Clip(r);
      }
    }
  });
}

// Rows: every target row is the weighted sum of a run of source rows, taken a chunk
// of bytes at a time so the sums stay in a small array of their own.
void FilterRows(const Rows& from, const Rows& to, LONG toHeight, std::size_t rowLength, const Taps& taps) {
  // A band's sums take 4 KB of its own stack; a row of 3000 bytes is done as 1024, 1024 and 952.
  constexpr std::size_t Chunk = 1024;
  ForRowBands(toHeight, rowLength * static_cast<std::size_t>(taps.Size), [&](LONG firstRow, LONG endRow) {
    std::int32_t sums[Chunk];
    for (LONG y = firstRow; y < endRow; ++y) {
      const std::int32_t* weights = &taps.Weights[static_cast<std::size_t>(y) * taps.Size];
      const LONG first = taps.First[y];
      const int n = taps.Count[y];
      BYTE* dst = to.Row(y);
      for (std::size_t start = 0; start < rowLength; start += Chunk) {
        const std::size_t len = std::min(Chunk, rowLength - start);
        std::fill(sums, sums + len, Half);
        for (int k = 0; k < n; ++k) {
          const BYTE* src = from.Row(first + k) + start;
          const std::int32_t w = weights[k];
          for (std::size_t i = 0; i < len; ++i) sums[i] += src[i] * w;
        }
        for (std::size_t i = 0; i < len; ++i) dst[start + i] = Clip(sums[i]);
      }
    }
  });
}

Rows RowsOf(const PixelBlock& b) { return Rows{b.Bits, b.Height, static_cast<std::size_t>(b.RowBytes), true}; }

}  // namespace

// Matches exactly, case included; filter is left alone when the name is unknown.
bool ResampleFilterNamed(std::string_view name, ResampleFilter& filter) {
  static constexpr std::pair<std::string_view, ResampleFilter> Names[] = {{"nearest", ResampleFilter::Nearest},
                                                                          {"box", ResampleFilter::Box},
                                                                          {"triangle", ResampleFilter::Triangle},
                                                                          {"lanczos", ResampleFilter::Lanczos}};
  for (const auto& [n, f] : Names)
    if (n == name) {
      filter = f;
      return true;
    }
  return false;
}

PixelBlock WidenIndexedBlock(const PixelBlock& source, const RGBQUAD* table) {
  PixelBlock b = NewPixelBlock(source.Width, source.Height, 3);
  if (!b.Bits) return b;
  for (LONG y = 0; y < source.Height; ++y) {
    const BYTE* src = source.Bits + static_cast<std::size_t>(y) * source.RowBytes;
    BYTE* dst = b.Bits + static_cast<std::size_t>(y) * b.RowBytes;
    for (LONG x = 0; x < source.Width; ++x, dst += 3) {
      const RGBQUAD& c = table[src[x]];
      dst[0] = c.rgbBlue;
      dst[1] = c.rgbGreen;
      dst[2] = c.rgbRed;
    }
  }
  return b;
}

PixelBlock FilterBlock(const PixelBlock& source, LONG width, LONG height, ResampleFilter filter, const RGBQUAD* table) {
  if (filter == ResampleFilter::Nearest) return ResampleBlock(source, width, height);
  if (width <= 0 || height <= 0 || source.Width <= 0 || source.Height <= 0 || !source.Bits) return PixelBlock{};
  PixelBlock widened;
  const PixelBlock* from = &source;
  if (source.BytesPerPixel == 1) {
    if (!table) return PixelBlock{};
    widened = WidenIndexedBlock(source, table);
    if (!widened.Bits) return widened;
    from = &widened;
  }
  PixelBlock b = NewPixelBlock(width, height, 3);
  if (!b.Bits) {
    FreeImageBits(widened.Bits);
    return b;
  }
  // The tap tables and the middle rows can throw bad_alloc; it is caught here so that the widened
  // copy is still freed and the caller sees null Bits.
  try {
    const Kernel kernel = KernelOf(filter);
    const bool columns = width != from->Width, rows = height != from->Height;
    // Without a size change no kernel is applied, so even Lanczos returns the pixels as they were.
    if (!columns && !rows) {
      std::memcpy(b.Bits, from->Bits, b.Size());
    } else if (!rows) {
      FilterColumns(RowsOf(*from), RowsOf(b), MakeTaps(from->Width, width, kernel));
    } else {
      // The columns' pass, when there is one, goes into top-down rows of its own.
      std::vector<BYTE> middle;
      // Without a columns' pass the source's own rows serve, their width already being the
      // target's.
      Rows between = RowsOf(*from);
      if (columns) {
        middle.resize(static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(from->Height));
        between = Rows{middle.data(), from->Height, static_cast<std::size_t>(width) * 3, false};
        FilterColumns(RowsOf(*from), between, MakeTaps(from->Width, width, kernel));
      }
      FilterRows(between, RowsOf(b), height, static_cast<std::size_t>(width) * 3,
                 MakeTaps(from->Height, height, kernel));
    }
  } catch (const std::bad_alloc&) {
    FreeImageBits(b.Bits);
    b.Bits = nullptr;
  }
  FreeImageBits(widened.Bits);
  return b;
}
