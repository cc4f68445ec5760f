#include "formats/png/pngfilter.h"

#include <cstdlib>
#include <cstring>

namespace {

// The predictor of a + b - c nearest, ties to a, then b; written with the distances
// taken directly so that it compiles without branches.
inline BYTE Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  const int ab = pb < pa ? b : a;
  const int pab = pb < pa ? pb : pa;
  return static_cast<BYTE>(pc < pab ? c : ab);
}

// The filtered byte of each type for position i.
inline BYTE Filtered(int type, const BYTE* row, const BYTE* prior, std::size_t i, int step) {
  const int x = row[i];
  const int a = i >= static_cast<std::size_t>(step) ? row[i - step] : 0;
  const int b = prior ? prior[i] : 0;
  const int c = prior && i >= static_cast<std::size_t>(step) ? prior[i - step] : 0;
  switch (type) {
    case PngFilterSub:
      return static_cast<BYTE>(x - a);
    case PngFilterUp:
      return static_cast<BYTE>(x - b);
    case PngFilterAverage:
      return static_cast<BYTE>(x - ((a + b) >> 1));
    case PngFilterPaeth:
      return static_cast<BYTE>(x - Paeth(a, b, c));
    default:
      return static_cast<BYTE>(x);
  }
}

// Sum of |signed byte| of a row filtered with one type; the loops are split by type
// so that each is a plain loop the compiler can vectorize.
unsigned long FilteredCost(int type, const BYTE* row, const BYTE* prior, std::size_t n, int step) {
  unsigned long sum = 0;
  auto cost = [](BYTE v) { return static_cast<unsigned>(v < 128 ? v : 256 - v); };
  const std::size_t s = static_cast<std::size_t>(step) < n ? static_cast<std::size_t>(step) : n;
  switch (type) {
    case PngFilterNone:
      for (std::size_t i = 0; i < n; ++i) sum += cost(row[i]);
      break;
    case PngFilterSub:
      for (std::size_t i = 0; i < s; ++i) sum += cost(row[i]);
      for (std::size_t i = s; i < n; ++i) sum += cost(static_cast<BYTE>(row[i] - row[i - step]));
      break;
    case PngFilterUp:
      for (std::size_t i = 0; i < n; ++i) sum += cost(static_cast<BYTE>(row[i] - prior[i]));
      break;
    case PngFilterAverage:
      for (std::size_t i = 0; i < s; ++i) sum += cost(static_cast<BYTE>(row[i] - (prior[i] >> 1)));
      for (std::size_t i = s; i < n; ++i) sum += cost(static_cast<BYTE>(row[i] - ((row[i - step] + prior[i]) >> 1)));
      break;
    default:
      for (std::size_t i = 0; i < n; ++i) sum += cost(Filtered(PngFilterPaeth, row, prior, i, step));
      break;
  }
  return sum;
}

// Paeth over whole pixels of Step bytes, the left and upper-left neighbours kept
// in registers; the first pixel has neither.
template <int Step>
void UnpaethPixels(BYTE* row, const BYTE* prior, std::size_t n) {
  int a[Step] = {}, c[Step] = {};
  std::size_t i = 0;
  for (; i + Step <= n; i += Step)
    for (int k = 0; k < Step; ++k) {
      const int b = prior[i + k];
      a[k] = row[i + k] = static_cast<BYTE>(row[i + k] + Paeth(a[k], b, c[k]));
      c[k] = b;
    }
}

}  // namespace

bool PngUnfilterRow(int type, BYTE* row, const BYTE* prior, std::size_t n, int step) {
  const std::size_t s = static_cast<std::size_t>(step) < n ? static_cast<std::size_t>(step) : n;
  switch (type) {
    case PngFilterNone:
      return true;
    case PngFilterSub:
      for (std::size_t i = s; i < n; ++i) row[i] = static_cast<BYTE>(row[i] + row[i - step]);
      return true;
    case PngFilterUp:
      if (prior)
        for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<BYTE>(row[i] + prior[i]);
      return true;
    case PngFilterAverage:
      if (!prior) {
        for (std::size_t i = s; i < n; ++i) row[i] = static_cast<BYTE>(row[i] + (row[i - step] >> 1));
        return true;
      }
      for (std::size_t i = 0; i < s; ++i) row[i] = static_cast<BYTE>(row[i] + (prior[i] >> 1));
      for (std::size_t i = s; i < n; ++i) row[i] = static_cast<BYTE>(row[i] + ((row[i - step] + prior[i]) >> 1));
      return true;
    case PngFilterPaeth:
      if (!prior) {
        // With no row above, Paeth predicts from the left neighbour alone.
        for (std::size_t i = s; i < n; ++i) row[i] = static_cast<BYTE>(row[i] + row[i - step]);
        return true;
      }
      // Rows hold whole pixels when step is a pixel's size (3, 4, 6, 8 bytes).
      if (step == 3 && n % 3 == 0) {
        UnpaethPixels<3>(row, prior, n);
        return true;
      }
      if (step == 4 && n % 4 == 0) {
        UnpaethPixels<4>(row, prior, n);
        return true;
      }
      for (std::size_t i = 0; i < s; ++i) row[i] = static_cast<BYTE>(row[i] + prior[i]);
      for (std::size_t i = s; i < n; ++i)
        row[i] = static_cast<BYTE>(row[i] + Paeth(row[i - step], prior[i], prior[i - step]));
      return true;
    default:
      return false;
  }
}

void PngFilterRowAdaptive(const BYTE* row, const BYTE* prior, std::size_t n, int step, BYTE* out) {
  int best = PngFilterNone;
  if (!prior) {
    // The first row: Up is None, Average and Paeth only look left.
    best = FilteredCost(PngFilterSub, row, nullptr, n, step) < FilteredCost(PngFilterNone, row, nullptr, n, step)
               ? PngFilterSub
               : PngFilterNone;
  } else {
    unsigned long bestCost = FilteredCost(PngFilterNone, row, prior, n, step);
    for (int type = PngFilterSub; type <= PngFilterPaeth; ++type) {
      const unsigned long cost = FilteredCost(type, row, prior, n, step);
      if (cost < bestCost) {
        bestCost = cost;
        best = type;
      }
    }
  }
  out[0] = static_cast<BYTE>(best);
  BYTE* o = out + 1;
  if (best == PngFilterNone) {
    std::memcpy(o, row, n);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) o[i] = Filtered(best, row, prior, i, step);
}
