// Color maps of the color commands. The 24-bit loops run the conversion for every
// pixel, so its two divisions come from tables filled once by the same arithmetic.
#include "image/colormaps.h"

#include <cmath>

#include "image/rowbands.h"

void AddClamped(std::int16_t& value, std::int16_t delta, std::int16_t lo, std::int16_t hi) {
  int sum = value + delta;
  if (sum < lo) sum = lo;
  if (sum > hi) sum = hi;
  value = static_cast<std::int16_t>(sum);
}

void AddWrapped(std::int16_t& value, std::int16_t delta, std::int16_t lo, std::int16_t hi) {
  int sum = value + delta;
  // One span at most is added or taken off, so value must start in range and delta may not exceed
  // one span. With 0 to 359 the span is 360, and 350 + 20 = 370 becomes 10.
  const int span = hi - lo + 1;
  if (sum < lo)
    sum += span;
  else if (sum > hi)
    sum -= span;
  value = static_cast<std::int16_t>(sum);
}

WORD HueStep(WORD d, WORD delta) {
  const unsigned t = 60u * d;
  unsigned q = t / delta;
  // The strict comparison sends halves down: d 1 with delta 8 gives 60 / 8 = 7, remainder 4, and 4
  // is not above 4, so 7.5 becomes 7.
  if (t % delta > delta / 2u) ++q;
  return static_cast<WORD>(q);
}

namespace {

// S of a color whose largest channel is max and whose spread is delta (both 1 to 255).
unsigned SaturationOf(unsigned delta, unsigned max) {
  const unsigned t = delta * 256u;
  unsigned q = t / max;
  if (t % max >= max / 2u) ++q;
  // For a max of 2 or more, a delta equal to max gives 256, which wraps to 0 and comes out as 255.
  // No spread yields 0, which ToHsv sets for grays alone.
  q %= 256u;
  return q == 0 ? 255u : q;
}

// Only delta 1 to max and d 0 to delta are filled in. ToHsv stays within them because it answers
// grays, where delta is 0, before any lookup.
struct ConversionTables {
  BYTE saturation[256][256];  // [max][delta]
  BYTE hueStep[256][256];     // [delta][d], d at most delta
  BYTE sector[360];           // H / 60
  BYTE fraction[360];         // ((H mod 60) * 256) / 60

  ConversionTables() {
    for (unsigned max = 1; max < 256; ++max)
      for (unsigned delta = 1; delta <= max; ++delta)
        saturation[max][delta] = static_cast<BYTE>(SaturationOf(delta, max));
    for (unsigned delta = 1; delta < 256; ++delta)
      for (unsigned d = 0; d <= delta; ++d)
        hueStep[delta][d] = static_cast<BYTE>(HueStep(static_cast<WORD>(d), static_cast<WORD>(delta)));
    for (unsigned h = 0; h < 360; ++h) {
      sector[h] = static_cast<BYTE>(h / 60u);
      fraction[h] = static_cast<BYTE>(((h % 60u) * 256u) / 60u);
    }
  }
};

const ConversionTables& Tables() {
  static const ConversionTables tables;
  return tables;
}

// The largest channel picks the base hue 0, 120 or 240, red winning ties over green and green over
// blue; the difference of the other two moves it by up to 60. Red 200, green 100, blue 50 has
// delta 150: S is 150 * 256 / 200 = 192, H is 60 * 50 / 150 = 20, V is 200.
inline void ToHsv(const ConversionTables& t, unsigned r, unsigned g, unsigned b, unsigned& h, unsigned& s,
                  unsigned& v) {
  if (r == g && g == b) {
    h = 0;
    s = 0;
    v = b;
    return;
  }
  unsigned max = r > g ? r : g;
  if (b > max) max = b;
  unsigned min = r < g ? r : g;
  if (b < min) min = b;
  const unsigned delta = max - min;
  v = max;
  s = t.saturation[max][delta];
  const BYTE* step = t.hueStep[delta];
  if (r == max) {
    if (g > b) {
      h = step[g - b];
    } else {
      const unsigned k = step[b - g];
      // A step of 0 must stay 0, since 360 - 0 would leave the range 0 to 359.
      h = k ? 360u - k : 0u;
    }
  } else if (g == max) {
    h = b > r ? 120u + step[b - r] : 120u - step[r - b];
  } else {
    h = r > g ? 240u + step[r - g] : 240u - step[g - r];
  }
}

inline void ToRgb(const ConversionTables& t, unsigned h, unsigned s, unsigned v, BYTE& r, BYTE& g, BYTE& b) {
  if (s == 0) {
    r = g = b = static_cast<BYTE>(v);
    return;
  }
  // m is the spread between the largest and the smallest channel. It never exceeds v, so p cannot
  // wrap below 0. H 20, S 192, V 200 give m 150, p 50, fraction 85 and d 50, hence red 200, green
  // 100, blue 50.
  const unsigned m = (s * v + 128u) / 256u;
  const BYTE p = static_cast<BYTE>(v - m);
  const BYTE d = static_cast<BYTE>((t.fraction[h] * m + 128u) / 256u);
  const BYTE V = static_cast<BYTE>(v);
  switch (t.sector[h]) {
    case 0:
      r = V, g = p + d, b = p;
      break;
    case 1:
      r = V - d, g = V, b = p;
      break;
    case 2:
      r = p, g = V, b = p + d;
      break;
    case 3:
      r = p, g = V - d, b = V;
      break;
    case 4:
      r = p + d, g = p, b = V;
      break;
    default:
      r = V, g = p, b = V - d;
      break;
  }
}

// One component (S or V) moved by delta, proportionally or by the delta itself.
BYTE Shifted(int c, int delta, bool proportional) {
  int x = c;
  if (proportional) {
    // A proportional move takes a share, in 256ths, of the room left in its direction: 100 with
    // delta 128 gains (155 * 128) >> 8 = 77. The shift rounds down, so -255 takes every value to
    // 0, while 255 takes 0 only to 254.
    if (delta < 0)
      x += (x * delta) >> 8;
    else if (delta > 0)
      x += ((255 - x) * delta) >> 8;
  } else {
    x += delta;
  }
  if (x < 0) x = 0;
  if (x > 255) x = 255;
  return static_cast<BYTE>(x);
}

// One adjustment, ready for many colors: the new S and V of every old one.
class HsvAdjuster {
 public:
  explicit HsvAdjuster(const HsvAdjustment& a) : T_(Tables()), Hue_(a.hue % 360) {
    for (int c = 0; c < 256; ++c) {
      Sat_[c] = Shifted(c, a.sat, a.proportionalSat);
      Val_[c] = Shifted(c, a.val, a.proportionalVal);
    }
  }

  // Turns the hue once around the circle at most: the delta lies within one turn.
  void Apply(unsigned h, unsigned s, unsigned v, BYTE& r, BYTE& g, BYTE& b) const {
    int hue = static_cast<int>(h) + Hue_;
    // hue >> 31 is all ones for a negative value and 0 otherwise, so the mask adds 360 or nothing
    // without a branch. H 350 with Hue_ 20 is 370; 359 - 370 is negative, so 360 comes off and 10
    // is left.
    hue += (hue >> 31) & 360;
    hue -= ((359 - hue) >> 31) & 360;
    ToRgb(T_, static_cast<unsigned>(hue), Sat_[s], Val_[v], r, g, b);
  }
  // A gray arrives with H 0 and S 0, so when Sat_[0] is above 0 it gains color, at the hue that
  // Hue_ alone sets.
  void Apply(BYTE& r, BYTE& g, BYTE& b) const {
    unsigned h, s, v;
    ToHsv(T_, r, g, b, h, s, v);
    Apply(h, s, v, r, g, b);
  }
  const ConversionTables& Conversion() const { return T_; }

 private:
  const ConversionTables& T_;
  int Hue_;
  BYTE Sat_[256];
  BYTE Val_[256];
};

inline BYTE ContrastChannel(int c, int mean, int v) {
  // v counts in 256ths of the distance from the mean: 200 with mean 100 becomes 250 at v 128,
  // while v -256 gives the mean itself.
  int x = c + (((c - mean) * v) >> 8);
  if (x < 0) x = 0;
  if (x > 255) x = 255;
  return static_cast<BYTE>(x);
}

// Every pixel of a 24-bit block through map(source pixel, target pixel), bytes blue,
// green, red, in bands of rows on several cores; the padding is never written.
template <typename PixelMap>
void MapPixels(const PixelRows& rows, PixelMap map) {
  ForRowBands(rows.height, static_cast<std::size_t>(rows.rowBytes), [&](LONG first, LONG end) {
    for (LONG y = first; y < end; ++y) {
      const BYTE* s = rows.source + static_cast<std::ptrdiff_t>(y) * rows.rowBytes;
      BYTE* d = rows.target + static_cast<std::ptrdiff_t>(y) * rows.rowBytes;
      // s and d may be the same pixel, so map must read whatever it still needs before it
      // overwrites it.
      for (LONG x = 0; x < rows.width; ++x, s += 3, d += 3) map(s, d);
    }
  });
}

}  // namespace

void RgbToHsv(BYTE r, BYTE g, BYTE b, WORD& h, BYTE& s, BYTE& v) {
  unsigned hh, ss, vv;
  ToHsv(Tables(), r, g, b, hh, ss, vv);
  h = static_cast<WORD>(hh);
  s = static_cast<BYTE>(ss);
  v = static_cast<BYTE>(vv);
}

void HsvToRgb(WORD h, BYTE s, BYTE v, BYTE& r, BYTE& g, BYTE& b) { ToRgb(Tables(), h % 360u, s, v, r, g, b); }

void AdjustHsvColor(BYTE& r, BYTE& g, BYTE& b, const HsvAdjustment& a) { HsvAdjuster(a).Apply(r, g, b); }

void AdjustHsvTable(const RGBQUAD* source, RGBQUAD* target, DWORD count, const HsvAdjustment& a) {
  const HsvAdjuster adjust(a);
  for (DWORD i = 0; i < count; ++i) {
    BYTE r = source[i].rgbRed, g = source[i].rgbGreen, b = source[i].rgbBlue;
    adjust.Apply(r, g, b);
    // The target's rgbReserved is not written, here or in the other table functions.
    target[i].rgbRed = r;
    target[i].rgbGreen = g;
    target[i].rgbBlue = b;
  }
}

void AdjustHsvPixels(const PixelRows& rows, const HsvAdjustment& a) {
  const HsvAdjuster adjust(a);
  const ConversionTables& t = adjust.Conversion();
  MapPixels(rows, [&](const BYTE* s, BYTE* d) {
    const BYTE blue = s[0], green = s[1], red = s[2];
    unsigned h, sat, val;
    // Converted here rather than by the three-channel Apply, because V has to be tested before the
    // adjustment.
    ToHsv(t, red, green, blue, h, sat, val);
    if (val == 0) {  // black pixels stay as they are
      d[0] = blue;
      d[1] = green;
      d[2] = red;
      return;
    }
    adjust.Apply(h, sat, val, d[2], d[1], d[0]);
  });
}

void MapChannelsTable(const RGBQUAD* source, RGBQUAD* target, DWORD count, const WORD* red, const WORD* green,
                      const WORD* blue) {
  for (DWORD i = 0; i < count; ++i) {
    target[i].rgbRed = static_cast<BYTE>(red[source[i].rgbRed]);
    target[i].rgbGreen = static_cast<BYTE>(green[source[i].rgbGreen]);
    target[i].rgbBlue = static_cast<BYTE>(blue[source[i].rgbBlue]);
  }
}

void MapChannelsPixels(const PixelRows& rows, const WORD* red, const WORD* green, const WORD* blue) {
  MapPixels(rows, [&](const BYTE* s, BYTE* d) {
    d[0] = static_cast<BYTE>(blue[s[0]]);
    d[1] = static_cast<BYTE>(green[s[1]]);
    d[2] = static_cast<BYTE>(red[s[2]]);
  });
}

void FillBalanceTable(WORD (&table)[256], std::int16_t delta) {
  for (int i = 0; i < 256; ++i) {
    std::int16_t c = static_cast<std::int16_t>(i);
    AddClamped(c, delta, 0, 255);
    table[i] = static_cast<WORD>(c);
  }
}

void ContrastColor(BYTE& r, BYTE& g, BYTE& b, std::int16_t v) {
  const int mean = (r + g + b) / 3;
  r = ContrastChannel(r, mean, v);
  g = ContrastChannel(g, mean, v);
  b = ContrastChannel(b, mean, v);
}

void ContrastTable(const RGBQUAD* source, RGBQUAD* target, DWORD count, std::int16_t v) {
  for (DWORD i = 0; i < count; ++i) {
    BYTE r = source[i].rgbRed, g = source[i].rgbGreen, b = source[i].rgbBlue;
    ContrastColor(r, g, b, v);
    target[i].rgbRed = r;
    target[i].rgbGreen = g;
    target[i].rgbBlue = b;
  }
}

void ContrastPixels(const PixelRows& rows, std::int16_t v) {
  MapPixels(rows, [&](const BYTE* s, BYTE* d) {
    // The same arithmetic as ContrastColor; a change to one must be made in the other, or color
    // tables and pixels would come out differently.
    const int b = s[0], g = s[1], r = s[2];
    const int mean = (r + g + b) / 3;
    d[0] = ContrastChannel(b, mean, v);
    d[1] = ContrastChannel(g, mean, v);
    d[2] = ContrastChannel(r, mean, v);
  });
}

// The position must stay above -100, where gamma would be 0 and GammaTransfer would divide by it.
float GammaOfPosition(std::int16_t position) { return static_cast<float>(position + 100) / 100.0f; }

BYTE GammaTransfer(int x, float gamma) {
  // The base and the exponent in single precision, the power in double.
  const float base = static_cast<float>(x) / 255.0f;
  // A gamma above 1 brightens: x 64 at gamma 2 gives 255 * sqrt(64 / 255) + 0.5, about 128.25, so
  // 128.
  const float exponent = 1.0f / gamma;
  const double out = 255.0 * std::pow(static_cast<double>(base), static_cast<double>(exponent)) + 0.5;
  // Also an infinite result of a gamma the bars never give lands on 255.
  if (!(out < 255.0)) return 255;
  return static_cast<BYTE>(out);
}

void FillGammaTable(WORD (&table)[256], float gamma) {
  for (int i = 0; i < 256; ++i) table[i] = GammaTransfer(i, gamma);
}
