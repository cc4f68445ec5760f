// Work over row bands: every row exactly once, whatever the split; and the color
// maps give on a block large enough to be split what they give color by color.
#include "image/rowbands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "image/colormaps.h"

namespace {

// Counts the visits ForRowBands makes to each row, then checks that the pixel maps of a large
// block agree with their one-color counterparts. For the second check a block is filled with
// pseudo-random pixels and a copy is mapped in place by each of three functions. Every pixel is
// then recomputed from the unmodified source and differences are counted. Row padding is compared
// as well, which catches a map that writes beyond a row's pixels.
TEST(RowBands, EveryRowIsDoneExactlyOnce) {
  const struct {
    LONG rows;
    std::size_t rowBytes;
  } cases[] = {{1, 12}, {7, 1 << 20}, {3000, 12000}, {5, 64u << 20}, {0, 100}};
  for (const auto& c : cases) {
    // Atomic counters let callbacks for different bands run at the same time without a data race.
    // With 0 rows the vector is empty, and the assertions below permit only an empty range.
    std::vector<std::atomic<int>> done(static_cast<std::size_t>(c.rows));
    ForRowBands(c.rows, c.rowBytes, [&](LONG first, LONG end) {
      ASSERT_LE(0, first);
      ASSERT_LE(first, end);
      ASSERT_LE(end, c.rows);
      for (LONG y = first; y < end; ++y) ++done[static_cast<std::size_t>(y)];
    });
    for (LONG y = 0; y < c.rows; ++y) EXPECT_EQ(done[static_cast<std::size_t>(y)], 1) << c.rows << " rows, row " << y;
  }
}

// A 1500 x 2000 block (9 MB, split into bands) with 2 bytes of row padding that
// must stay as they are.
struct LargeBlock {
  static constexpr LONG Width = 1500, Height = 2000, RowBytes = Width * 3 + 2;
  std::vector<BYTE> bytes = std::vector<BYTE>(static_cast<std::size_t>(RowBytes) * Height);
  LargeBlock() {
    std::uint32_t x = 12345;
    for (LONG y = 0; y < Height; ++y)
      for (LONG i = 0; i < RowBytes; ++i) {
        // The unsigned product wraps, and the fixed start value gives the same pixels on each run.
        // The top byte is taken because the low bits of such a generator repeat quickly.
        x = x * 1103515245u + 12345u;
        bytes[static_cast<std::size_t>(y) * RowBytes + i] = i < Width * 3 ? static_cast<BYTE>(x >> 24) : 0xEE;
      }
  }
  PixelRows InPlace() { return {bytes.data(), bytes.data(), Width, Height, RowBytes}; }
};

TEST(RowBands, ColorMapsOfALargeBlockGoColorByColor) {
  const LargeBlock source;
  HsvAdjustment hsv;
  hsv.hue = 40;
  hsv.sat = -30;
  hsv.val = 20;
  WORD red[256], green[256], blue[256];
  FillBalanceTable(red, 60);
  FillBalanceTable(green, -40);
  FillGammaTable(blue, 1.5f);

  LargeBlock hsvBlock = source, contrastBlock = source, mapBlock = source;
  AdjustHsvPixels(hsvBlock.InPlace(), hsv);
  ContrastPixels(contrastBlock.InPlace(), 100);
  MapChannelsPixels(mapBlock.InPlace(), red, green, blue);
  std::size_t wrong = 0;
  for (LONG y = 0; y < LargeBlock::Height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * LargeBlock::RowBytes;
    for (LONG x = 0; x < LargeBlock::Width; ++x) {
      const BYTE* s = &source.bytes[row + static_cast<std::size_t>(x) * 3];
      BYTE hr = s[2], hg = s[1], hb = s[0];
      WORD h;
      BYTE sat, val;
      RgbToHsv(hr, hg, hb, h, sat, val);
      // A pixel of value 0 is expected to come through the block map unchanged, so it is not
      // adjusted here.
      if (val != 0) AdjustHsvColor(hr, hg, hb, hsv);
      BYTE cr = s[2], cg = s[1], cb = s[0];
      ContrastColor(cr, cg, cb, 100);
      const BYTE* ph = &hsvBlock.bytes[row + static_cast<std::size_t>(x) * 3];
      const BYTE* pc = &contrastBlock.bytes[row + static_cast<std::size_t>(x) * 3];
      const BYTE* pm = &mapBlock.bytes[row + static_cast<std::size_t>(x) * 3];
      if (ph[2] != hr || ph[1] != hg || ph[0] != hb) ++wrong;
      if (pc[2] != cr || pc[1] != cg || pc[0] != cb) ++wrong;
      // Pixels are stored blue, green, red. The table entries are WORDs, so one above 255 could
      // never match its byte and would count as wrong.
      if (pm[2] != red[s[2]] || pm[1] != green[s[1]] || pm[0] != blue[s[0]]) ++wrong;
    }
    for (const LargeBlock* b : {&hsvBlock, &contrastBlock, &mapBlock})
      if (std::memcmp(&b->bytes[row + LargeBlock::Width * 3], "\xEE\xEE", 2) != 0) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
