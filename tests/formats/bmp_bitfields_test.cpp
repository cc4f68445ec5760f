// Bit fields: the rules a set of masks must follow, the widening of a channel to 8
// bits, and rows of 16- and 32-bit pixels turned into blue, green, red.
#include <gtest/gtest.h>

#include <vector>

#include "formats/bmp/bmpbitfields.h"

using namespace bmp;

namespace {

struct MaskCase {
  const char* name;
  DWORD red, green, blue;
  int bits;
  bool valid;
};

const MaskCase MaskCases[] = {
    {"5-5-5", 0x7C00, 0x03E0, 0x001F, 16, true},
    {"5-6-5", 0xF800, 0x07E0, 0x001F, 16, true},
    {"1 bit each", 0x4, 0x2, 0x1, 16, true},
    {"8-8-8 at the top of 32 bits", 0xFF000000, 0x00FF0000, 0x0000FF00, 32, true},
    {"11-11-10 filling 32 bits", 0xFFE00000, 0x001FFC00, 0x000003FF, 32, true},
    {"30 bits in one channel", 0x3FFFFFFF, 0x40000000, 0x80000000, 32, true},
    {"blue empty", 0xFF00, 0x00FF, 0, 16, false},
    {"all empty", 0, 0, 0, 32, false},
    {"red and green overlap", 0x0FF0, 0x00FF, 0xF000, 16, false},
    {"the same mask twice", 0xFF0000, 0xFF0000, 0xFF, 32, false},
    {"green not contiguous", 0xF800, 0x0505, 0x001F, 16, false},
    {"blue not contiguous at the top", 0x00FF0000, 0x0000FF00, 0x800000FF, 32, false},
    {"red beyond 16 bits", 0x1F0000, 0x03E0, 0x001F, 16, false},
};

TEST(BmpBitFields, MaskRules) {
  for (const MaskCase& c : MaskCases) {
    SCOPED_TRACE(c.name);
    const DWORD masks[3] = {c.red, c.green, c.blue};
    EXPECT_EQ(ValidBitFieldMasks(masks, c.bits), c.valid);
  }
}

TEST(BmpBitFields, ChannelsWidenToTheNearest8BitValue) {
  struct Case {
    DWORD value;
    int bits;
    BYTE wide;
  };
  const Case cases[] = {
      {0, 5, 0},       {1, 5, 8},       {3, 5, 25},     {16, 5, 132},       {31, 5, 255},    {1, 1, 255},
      {1, 2, 85},      {2, 3, 73},      {31, 6, 125},   {63, 6, 255},       {200, 8, 200},   {396, 12, 25},
      {4095, 12, 255}, {1023, 10, 255}, {512, 10, 128}, {0x3FFFF, 18, 255}, {25369, 18, 25}, {0x7FFFFFFF, 31, 255},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WidenChannel(c.value, c.bits), c.wide) << c.value << " of " << c.bits << " bits";
}

TEST(BmpBitFields, SixteenBitRowsBecomeBlueGreenRed) {
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};  // 5-6-5
  const BitFieldRows rows(masks, 16);
  // White, pure red, pure green, pure blue, and red 1 / green 1 / blue 1.
  const std::vector<BYTE> in = {0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x21, 0x08};
  std::vector<BYTE> out(15, 0xEE);
  rows.ConvertRow(in.data(), out.data(), 5);
  EXPECT_EQ(out, (std::vector<BYTE>{255, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 8, 4, 8}));
}

TEST(BmpBitFields, ThirtyTwoBitRowsIgnoreWhatNoMaskCovers) {
  // Red in the top byte, blue in the second, green in the low nibbles of 12 bits;
  // the bits outside (an alpha channel, say) do not count.
  const DWORD masks[3] = {0xFF000000, 0x00000FFF, 0x00FF0000};
  const BitFieldRows rows(masks, 32);
  const std::vector<BYTE> in = {0x00, 0xF0, 0x34, 0x12, 0xFF, 0x0F, 0x00, 0x00};
  std::vector<BYTE> out(6, 0xEE);
  rows.ConvertRow(in.data(), out.data(), 2);
  // Pixel 0 = 0x1234F000: red 0x12, blue 0x34, green 0x000. Pixel 1 = 0x00000FFF.
  EXPECT_EQ(out, (std::vector<BYTE>{0x34, 0, 0x12, 0, 255, 0}));
}

TEST(BmpBitFields, WideChannelsAreComputedWithoutATable) {
  const DWORD masks[3] = {0xFE000000, 0x01FFFF80, 0x0000007F};  // 7-18-7
  const BitFieldRows rows(masks, 32);
  const DWORD pixel = (25369u << 7) | (64u << 25) | 3u;
  const std::vector<BYTE> in = {static_cast<BYTE>(pixel), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel >> 16),
                                static_cast<BYTE>(pixel >> 24)};
  std::vector<BYTE> out(3);
  rows.ConvertRow(in.data(), out.data(), 1);
  EXPECT_EQ(out, (std::vector<BYTE>{WidenChannel(3, 7), 25, WidenChannel(64, 7)}));
}

}  // namespace
