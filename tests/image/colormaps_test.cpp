// The color maps of the color commands, without a window.
#include "image/colormaps.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
// Lets a failed EXPECT print the color as numbers.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Plain ints, so that hues up to 359 fit and the braces in the tables need no casts.
struct Hsv {
  int h, s, v;
  bool operator==(const Hsv&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Hsv& c) {
  return os << "(" << c.h << ", " << c.s << ", " << c.v << ")";
}

Hsv ToHsv(Rgb c) {
  WORD h;
  BYTE s, v;
  RgbToHsv(static_cast<BYTE>(c.r), static_cast<BYTE>(c.g), static_cast<BYTE>(c.b), h, s, v);
  return {h, s, v};
}

Rgb ToRgb(Hsv c) {
  BYTE r, g, b;
  HsvToRgb(static_cast<WORD>(c.h), static_cast<BYTE>(c.s), static_cast<BYTE>(c.v), r, g, b);
  return {r, g, b};
}

// AdjustHsvColor changes its three channels in place, so it works on copies and the caller's color
// stays for the failure message.
Rgb Adjusted(Rgb c, const HsvAdjustment& a) {
  BYTE r = static_cast<BYTE>(c.r), g = static_cast<BYTE>(c.g), b = static_cast<BYTE>(c.b);
  AdjustHsvColor(r, g, b, a);
  return {r, g, b};
}

// The conversion as plain arithmetic, step by step, to hold the fast one against.
Hsv ReferenceHsv(unsigned r, unsigned g, unsigned b) {
  // Grays, black among them, have hue 0 and saturation 0. Leaving here also keeps max and delta
  // above 0 for the divisions below.
  if (r == g && g == b) return {0, 0, static_cast<int>(b)};
  const unsigned max = std::max({r, g, b}), min = std::min({r, g, b}), delta = max - min;
  // Saturation is delta / max in 256ths, rounded up when the remainder reaches max / 2. For (200,
  // 100, 50): 150 * 256 / 200 = 192, remainder 0.
  unsigned q = delta * 256 / max;
  if (delta * 256 % max >= max / 2) ++q;
  // When the lowest channel is 0, q is 256, which does not fit a byte and becomes 255. With max 1
  // the rounding test is 0 >= 0, so q is 257 and wraps to 1: (0, 0, 1) has saturation 1.
  const unsigned s = q % 256 == 0 ? 255 : q % 256;
  // The distance from the main hue in degrees, rounded to nearest with an exact half going down.
  // For (200, 100, 50), d is 50 and delta 150: 3000 / 150 = 20.
  auto step = [delta](unsigned d) {
    unsigned t = 60 * d, k = t / delta;
    return t % delta > delta / 2 ? k + 1 : k;
  };
  // The strongest channel picks the base, red 0, green 120 or blue 240, and the other two the
  // direction. A tie goes to red first, then green, so (255, 255, 0) is 0 + 60. For (100, 150,
  // 200) it is 240 - 30 = 210.
  unsigned h;
  if (r == max)
    h = g > b ? step(g - b) : (step(b - g) ? 360 - step(b - g) : 0);
  else if (g == max)
    h = b > r ? 120 + step(b - r) : 120 - step(r - b);
  else
    h = r > g ? 240 + step(r - g) : 240 - step(g - r);
  return {static_cast<int>(h), static_cast<int>(s), static_cast<int>(max)};
}

Rgb ReferenceRgb(unsigned h, unsigned s, unsigned v) {
  if (s == 0) return {static_cast<int>(v), static_cast<int>(v), static_cast<int>(v)};
  // m is how far the lowest channel p lies below v. For s 192 and v 200, m is 38528 / 256 = 150
  // and p is 50. At s 255 and v 255, m is only 254, so pure red comes back as (255, 1, 1).
  const int m = static_cast<int>((s * v + 128) / 256), p = static_cast<int>(v) - m, V = static_cast<int>(v);
  // f is the place within the 60 degree sector in 256ths, rounded down, and d that share of m. Hue
  // 20 gives f = 85 and, with m 150, d = 50, so the middle channel is 50 + 50 = 100.
  const int f = static_cast<int>((h % 60) * 256 / 60), d = (f * m + 128) / 256;
  // In each sector one channel stays at V, one at p, and the third moves between them. For hues
  // below 360 the default is sector 5.
  switch (h / 60) {
    case 0:
      return {V, p + d, p};
    case 1:
      return {V - d, V, p};
    case 2:
      return {p, V, p + d};
    case 3:
      return {p, V - d, V};
    case 4:
      return {p + d, p, V};
    default:
      return {V, p, V - d};
  }
}

TEST(ColorMaps, RgbToHsvExamples) {
  const struct {
    Rgb in;
    Hsv out;
  } cases[] = {
      {{128, 128, 128}, {0, 0, 128}},
      {{200, 100, 50}, {20, 192, 200}},
      {{100, 150, 200}, {210, 128, 200}},
      {{0, 0, 1}, {240, 1, 1}},
      {{255, 255, 0}, {60, 255, 255}},
      {{255, 0, 0}, {0, 255, 255}},
      {{0, 0, 0}, {0, 0, 0}},
      // A hue step that rounds to 0 below red gives hue 0, not 360.
      {{255, 0, 1}, {0, 255, 255}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToHsv(c.in), c.out) << c.in;
}

TEST(ColorMaps, HsvToRgbExamples) {
  // Hue 359 shows the rounding near the end of the circle: f is 251, m is 254 and d is 249, so
  // blue is 255 - 249 = 6.
  const struct {
    Hsv in;
    Rgb out;
  } cases[] = {
      {{20, 192, 200}, {200, 100, 50}}, {{0, 255, 255}, {255, 1, 1}},   {{60, 255, 255}, {255, 255, 1}},
      {{0, 0, 77}, {77, 77, 77}},       {{359, 255, 255}, {255, 1, 6}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToRgb(c.in), c.out) << c.in;
}

// Every one of the 16.7 million colors converts as the arithmetic says, and every
// hue of every (S, V) comes back as the arithmetic says.
TEST(ColorMaps, ConversionMatchesTheArithmeticForEveryColor) {
  // Shared by both loops. It counts every mismatch, but messages stop after the first few so that
  // a broken conversion does not flood the log.
  int mismatches = 0;
  for (unsigned r = 0; r < 256; ++r)
    for (unsigned g = 0; g < 256; ++g)
      for (unsigned b = 0; b < 256; ++b) {
        const Hsv got = ToHsv({int(r), int(g), int(b)});
        // The order of the && matters: the counter moves only when the colors differ.
        if (got != ReferenceHsv(r, g, b) && ++mismatches < 5)
          ADD_FAILURE() << Rgb{int(r), int(g), int(b)} << " gives " << got;
      }
  for (unsigned h = 0; h < 360; ++h)
    for (unsigned s = 0; s < 256; ++s)
      for (unsigned v = 0; v < 256; ++v) {
        const Rgb got = ToRgb({int(h), int(s), int(v)});
        if (got != ReferenceRgb(h, s, v) && ++mismatches < 10)
          ADD_FAILURE() << Hsv{int(h), int(s), int(v)} << " gives " << got;
      }
  EXPECT_EQ(mismatches, 0);
}

TEST(ColorMaps, AddClampedAndAddWrapped) {
  // Wrapping works over hi - lo + 1 values: 200 + 200 = 400 in 0..359 clamps to 359 and wraps to
  // 400 - 360 = 40. Likewise 100 - 300 = -200 in 0..255 wraps to -200 + 256 = 56.
  const struct {
    int value, delta, lo, hi, clamped, wrapped;
  } cases[] = {
      {0, -1, 0, 359, 0, 359},    {359, 1, 0, 359, 359, 0},  {200, 200, 0, 359, 359, 40}, {10, 5, 0, 359, 15, 15},
      {100, -300, 0, 255, 0, 56}, {250, 10, 0, 255, 255, 4}, {0, 0, 0, 255, 0, 0},
  };
  for (const auto& c : cases) {
    std::int16_t v = static_cast<std::int16_t>(c.value);
    AddClamped(v, static_cast<std::int16_t>(c.delta), static_cast<std::int16_t>(c.lo), static_cast<std::int16_t>(c.hi));
    EXPECT_EQ(v, c.clamped) << c.value << " + " << c.delta;
    // The first call changed v in place, so it starts again from the case's value.
    v = static_cast<std::int16_t>(c.value);
    AddWrapped(v, static_cast<std::int16_t>(c.delta), static_cast<std::int16_t>(c.lo), static_cast<std::int16_t>(c.hi));
    EXPECT_EQ(v, c.wrapped) << c.value << " + " << c.delta;
  }
}

HsvAdjustment Hsv3(int h, int s, int v, bool proportionalSat = true, bool proportionalVal = true) {
  return {static_cast<std::int16_t>(h), static_cast<std::int16_t>(s), static_cast<std::int16_t>(v), proportionalSat,
          proportionalVal};
}

TEST(ColorMaps, HsvAdjustmentExamples) {
  // The proportional flag decides the amount. (200, 100, 50) has saturation 192; with -128 it
  // loses half, 96, when proportional, but the full 128 when not, which leaves 64 and a paler
  // color. A gray has hue 0, so adding saturation tints it red.
  const struct {
    Rgb in;
    HsvAdjustment a;
    Rgb out;
  } cases[] = {
      // No change still goes through the conversion.
      {{255, 0, 0}, Hsv3(0, 0, 0), {255, 1, 1}},
      {{128, 128, 128}, Hsv3(0, 0, 0), {128, 128, 128}},
      {{255, 255, 255}, Hsv3(0, 0, 0), {255, 255, 255}},
      {{0, 0, 0}, Hsv3(0, 0, 0), {0, 0, 0}},
      // Hue turns around the circle.
      {{255, 0, 0}, Hsv3(120, 0, 0), {1, 255, 1}},
      {{0, 0, 255}, Hsv3(200, 0, 0), {171, 255, 1}},
      {{255, 0, 0}, Hsv3(-1, 0, 0), {255, 1, 6}},
      {{255, 0, 0}, Hsv3(-359, 0, 0), {255, 5, 1}},
      // Saturation, proportional or not.
      {{200, 100, 50}, Hsv3(0, -128, 0), {200, 150, 125}},
      {{200, 100, 50}, Hsv3(0, -128, 0, false), {200, 167, 150}},
      {{128, 128, 128}, Hsv3(0, 50, 0), {128, 103, 103}},
      {{255, 155, 155}, Hsv3(0, -1, 0), {255, 156, 156}},
      {{200, 100, 50}, Hsv3(0, 255, 0, false), {200, 67, 1}},
      // Value: a black color table entry lightens.
      {{0, 0, 0}, Hsv3(0, 0, 100), {99, 99, 99}},
      {{0, 0, 0}, Hsv3(0, 0, 100, true, false), {100, 100, 100}},
      {{200, 100, 50}, Hsv3(0, 0, -255, true, false), {0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Adjusted(c.in, c.a), c.out) << c.in << " h " << c.a.hue << " s " << c.a.sat << " v " << c.a.val;
}

// The adjustment step by step as written: wrap the hue, shift S and V, convert back.
Rgb ReferenceAdjusted(Rgb c, const HsvAdjustment& a) {
  Hsv x = ReferenceHsv(unsigned(c.r), unsigned(c.g), unsigned(c.b));
  std::int16_t h = std::int16_t(x.h), s = std::int16_t(x.s), v = std::int16_t(x.v);
  // Hue 240 turned by 200 is 440, which wraps to 80.
  if (a.hue) AddWrapped(h, a.hue, 0, 359);
  auto shift = [](std::int16_t& c, int delta, bool proportional) {
    if (!proportional) {
      if (delta) AddClamped(c, std::int16_t(delta), 0, 255);
    } else if (delta < 0) {
      // The shift rounds down, so for c above 0 even -1 takes a step: 100 * -1 >> 8 is -1, and
      // saturation 100 becomes 99.
      AddClamped(c, std::int16_t((c * delta) >> 8), 0, 255);
    } else if (delta > 0) {
      // The gain is a share of the room left up to 255, so the result can't pass it. Value 0 with
      // +100 gives 25500 >> 8 = 99, while the fixed shift gives 100.
      AddClamped(c, std::int16_t(((255 - c) * delta) >> 8), 0, 255);
    }
  };
  shift(s, a.sat, a.proportionalSat);
  shift(v, a.val, a.proportionalVal);
  return ReferenceRgb(unsigned(h), unsigned(s), unsigned(v));
}

TEST(ColorMaps, AdjustmentMatchesTheStepsForManyColors) {
  // Covers the ends of the hue, saturation and value ranges in both directions, and all four
  // settings of the two proportional flags.
  const HsvAdjustment adjustments[] = {Hsv3(0, 0, 0),
                                       Hsv3(359, 255, -255),
                                       Hsv3(-359, -255, 255),
                                       Hsv3(1, -1, 1),
                                       Hsv3(-200, 77, -33, false, true),
                                       Hsv3(150, -90, 12, true, false),
                                       Hsv3(-1, 255, 255, false, false)};
  int mismatches = 0;
  // The steps 3, 5 and 7 give 86 * 51 * 37 = 162282 colors for each adjustment. Green starts at 1
  // and blue at 2, so black is not among them.
  for (const HsvAdjustment& a : adjustments)
    for (int r = 0; r < 256; r += 3)
      for (int g = 1; g < 256; g += 5)
        for (int b = 2; b < 256; b += 7) {
          const Rgb c{r, g, b};
          if (Adjusted(c, a) != ReferenceAdjusted(c, a) && ++mismatches < 5)
            ADD_FAILURE() << c << " h " << a.hue << " s " << a.sat << " v " << a.val << " gives " << Adjusted(c, a);
        }
  EXPECT_EQ(mismatches, 0);
}

// A 24-bit block: its pixels B, G, R top row first, each row padded with 0xEE bytes.
struct Block {
  // rowBytes is the row length rounded up to a multiple of 4: a width of 3 needs 9 bytes and takes
  // 12, which leaves 3 bytes of padding to watch.
  LONG width, height, rowBytes;
  std::vector<BYTE> bytes;
  // pixels must hold at least w * h colors; they are read without a bounds check.
  Block(LONG w, LONG h, const std::vector<Rgb>& pixels) : width(w), height(h), rowBytes((w * 3 + 3) / 4 * 4) {
    bytes.assign(static_cast<std::size_t>(rowBytes * h), 0xEE);
    for (LONG i = 0; i < w * h; ++i) {
      // i / w is the row and i % w the column. In a block 3 wide, pixel 4 starts at byte 1 * 12 +
      // 1 * 3 = 15.
      BYTE* p = &bytes[static_cast<std::size_t>(i / w * rowBytes + i % w * 3)];
      p[0] = static_cast<BYTE>(pixels[i].b);
      p[1] = static_cast<BYTE>(pixels[i].g);
      p[2] = static_cast<BYTE>(pixels[i].r);
    }
  }
  Rgb At(LONG i) const {
    const BYTE* p = &bytes[static_cast<std::size_t>(i / width * rowBytes + i % width * 3)];
    return {p[2], p[1], p[0]};
  }
  bool PaddingUntouched() const {
    for (LONG y = 0; y < height; ++y)
      for (LONG x = width * 3; x < rowBytes; ++x)
        if (bytes[static_cast<std::size_t>(y * rowBytes + x)] != 0xEE) return false;
    return true;
  }
  // The rows point into this block's bytes, so the block must outlive them. Source and target are
  // the same memory here.
  PixelRows InPlace() { return {bytes.data(), bytes.data(), width, height, rowBytes}; }
  // Reads from source and writes here, but the sizes are this block's, so source must have the
  // same width and height.
  PixelRows From(const Block& source) { return {source.bytes.data(), bytes.data(), width, height, rowBytes}; }
};

// The tests rely on the order: black at index 1 and pure blue at index 5 are checked by number.
const std::vector<Rgb> SixColors = {{200, 100, 50}, {0, 0, 0}, {255, 0, 0}, {10, 20, 30}, {128, 128, 128}, {0, 0, 255}};

// The reserved byte gets a recognizable value, so a test can see whether a table function leaves
// it alone.
std::vector<RGBQUAD> Table(const std::vector<Rgb>& colors) {
  std::vector<RGBQUAD> t;
  for (const Rgb& c : colors)
    t.push_back(RGBQUAD{static_cast<BYTE>(c.b), static_cast<BYTE>(c.g), static_cast<BYTE>(c.r), 0x5A});
  return t;
}

// A 24-bit image goes pixel by pixel as a color table goes entry by entry, except
// that black pixels stay black; rows may be read from another block or in place,
// and their padding is never written.
TEST(ColorMaps, HsvOfPixelsAndOfTables) {
  const HsvAdjustment a = Hsv3(40, 30, 100);
  std::vector<RGBQUAD> table = Table(SixColors);
  // Source and target are the same table, so this is the in-place case for tables.
  AdjustHsvTable(table.data(), table.data(), static_cast<DWORD>(table.size()), a);
  const Block source(3, 2, SixColors);
  // Starts with a color that differs from all six expected results, so a pixel left unwritten is
  // noticed.
  Block target(3, 2, std::vector<Rgb>(6, Rgb{1, 2, 3}));
  AdjustHsvPixels(target.From(source), a);
  Block inPlace = source;
  AdjustHsvPixels(inPlace.InPlace(), a);
  for (LONG i = 0; i < 6; ++i) {
    const Rgb expected = SixColors[i] == Rgb{0, 0, 0} ? Rgb{0, 0, 0} : Adjusted(SixColors[i], a);
    EXPECT_EQ(target.At(i), expected) << i;
    EXPECT_EQ(inPlace.At(i), expected) << i;
    EXPECT_EQ((Rgb{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue}), Adjusted(SixColors[i], a)) << i;
    EXPECT_EQ(table[i].rgbReserved, 0x5A);
  }
  EXPECT_EQ(table[1].rgbRed, 99);  // the black entry lightens, the black pixel does not
  EXPECT_TRUE(target.PaddingUntouched());
  EXPECT_TRUE(inPlace.PaddingUntouched());
  // Only the target may change when the rows are read from another block.
  EXPECT_EQ(source.At(0), SixColors[0]);
}

TEST(ColorMaps, BalanceExamples) {
  // An entry is its index plus the amount, held within 0..255: with +100, 100 gives 200, and 200
  // gives 255 instead of 300.
  WORD red[256], green[256], blue[256];
  FillBalanceTable(red, 100);
  FillBalanceTable(green, -255);
  FillBalanceTable(blue, 0);
  EXPECT_EQ(red[200], 255);
  EXPECT_EQ(red[100], 200);
  EXPECT_EQ(green[254], 0);
  EXPECT_EQ(green[255], 0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(blue[i], i);

  // Green becomes the identity, while red keeps its +100 from above, so only the red channel of
  // the entry moves.
  FillBalanceTable(green, 0);
  std::vector<RGBQUAD> table = Table({{200, 100, 50}});
  MapChannelsTable(table.data(), table.data(), 1, red, green, blue);
  EXPECT_EQ((Rgb{table[0].rgbRed, table[0].rgbGreen, table[0].rgbBlue}), (Rgb{255, 100, 50}));
  EXPECT_EQ(table[0].rgbReserved, 0x5A);

  Block block(3, 2, SixColors);
  // Red +100, green -20, blue +30. Black is not spared here as it is in the HSV pixels: it becomes
  // (100, 0, 30), its green stopped at 0.
  FillBalanceTable(green, -20);
  FillBalanceTable(blue, 30);
  MapChannelsPixels(block.InPlace(), red, green, blue);
  EXPECT_EQ(block.At(0), (Rgb{255, 80, 80}));
  EXPECT_EQ(block.At(1), (Rgb{100, 0, 30}));
  EXPECT_EQ(block.At(5), (Rgb{100, 0, 255}));
  EXPECT_TRUE(block.PaddingUntouched());
}

TEST(ColorMaps, ContrastExamples) {
  // The results fit c + ((c - mean) * v >> 8), held within 0..255. The mean of (200, 100, 50) is
  // 116, so 128 gives 200 + 42 = 242 and -256 pulls all three channels to 116. Grays equal their
  // mean and stay put.
  const struct {
    Rgb in;
    int v;
    Rgb out;
  } cases[] = {
      {{200, 100, 50}, 128, {242, 92, 17}},    {{200, 100, 50}, 256, {255, 84, 0}},
      {{200, 100, 50}, -256, {116, 116, 116}}, {{10, 20, 30}, -1, {10, 20, 29}},
      {{200, 100, 50}, 0, {200, 100, 50}},     {{0, 0, 255}, 256, {0, 0, 255}},
      {{128, 128, 128}, 256, {128, 128, 128}},
  };
  for (const auto& c : cases) {
    BYTE r = static_cast<BYTE>(c.in.r), g = static_cast<BYTE>(c.in.g), b = static_cast<BYTE>(c.in.b);
    ContrastColor(r, g, b, static_cast<std::int16_t>(c.v));
    EXPECT_EQ((Rgb{r, g, b}), c.out) << c.in << " by " << c.v;
  }
  // Tables and pixels go the same way.
  std::vector<RGBQUAD> table = Table(SixColors), saved = table;
  ContrastTable(saved.data(), table.data(), static_cast<DWORD>(table.size()), 128);
  const Block source(3, 2, SixColors);
  Block target = source;
  ContrastPixels(target.From(source), 128);
  // ContrastColor, checked by the examples above, serves as the reference for both the table and
  // the pixels.
  for (LONG i = 0; i < 6; ++i) {
    BYTE r = static_cast<BYTE>(SixColors[i].r), g = static_cast<BYTE>(SixColors[i].g),
         b = static_cast<BYTE>(SixColors[i].b);
    ContrastColor(r, g, b, 128);
    EXPECT_EQ(target.At(i), (Rgb{r, g, b}));
    EXPECT_EQ((Rgb{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue}), (Rgb{r, g, b}));
  }
  EXPECT_TRUE(target.PaddingUntouched());
}

TEST(ColorMaps, GammaExamples) {
  // The results fit 255 * (in / 255) ^ (1 / gamma), rounded, with gamma 1 + position / 100.
  // Position 100 is gamma 2, so 64 gives 127.7, hence 128; position -50 is gamma 0.5, so 64 is
  // squared to 16.06, hence 16.
  const struct {
    int position, in, out;
  } cases[] = {
      {100, 64, 128}, {100, 128, 181}, {100, 200, 226}, {-50, 64, 16}, {-50, 128, 64}, {-50, 200, 157}, {-99, 239, 0},
      {-99, 250, 35}, {-99, 254, 172}, {-99, 255, 255}, {-99, 0, 0},   {300, 0, 0},    {300, 255, 255}, {300, 1, 64},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GammaTransfer(c.in, GammaOfPosition(static_cast<std::int16_t>(c.position))), c.out)
        << "position " << c.position << ", value " << c.in;
  // Position 0 is gamma 1, which must return each value unchanged.
  WORD identity[256], darkest[256];
  FillGammaTable(identity, GammaOfPosition(0));
  FillGammaTable(darkest, GammaOfPosition(-99));
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(identity[i], i);
    EXPECT_LE(darkest[i], 255);
  }
  // At gamma 0.01 the exponent is 100, so value 239 gives about 0.39 and rounds to 0.
  for (int i = 0; i <= 239; ++i) EXPECT_EQ(darkest[i], 0) << i;
  // Compared with a float tolerance, since 0.01 has no exact binary form.
  EXPECT_FLOAT_EQ(GammaOfPosition(-99), 0.01f);
  EXPECT_FLOAT_EQ(GammaOfPosition(300), 4.0f);
}

}  // namespace
