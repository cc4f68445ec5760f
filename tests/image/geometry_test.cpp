// Crop, flips, quarter turns and resampling of pixel blocks, without a window. The
// results are compared byte for byte with the pixel each one must come from, padding
// included.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "image/geometry.h"
#include "image/imagerecord.h"
#include "ownedblock.h"

namespace {

// The byte k (0..p-1) of the pixel at column x, displayed row y: it tells where it is.
BYTE PatternByte(LONG x, LONG y, int k) { return static_cast<BYTE>(x * 7 + y * 31 + k * 101 + 1); }

// A width x height block of the pattern; the padding bytes hold 0xEE, which no
// transform may carry into a new block.
PixelBlock PatternBlock(LONG width, LONG height, int p) {
  PixelBlock b = NewPixelBlock(width, height, p);
  EXPECT_NE(b.Bits, nullptr);
  std::memset(b.Bits, 0xEE, b.Size());
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x)
      for (int k = 0; k < p; ++k)
        b.Bits[static_cast<std::size_t>(height - 1 - y) * b.RowBytes + x * p + k] = PatternByte(x, y, k);
  return b;
}

const BYTE* PixelAt(const PixelBlock& b, LONG x, LONG y) {
  return b.Bits + static_cast<std::size_t>(b.Height - 1 - y) * b.RowBytes +
         static_cast<std::size_t>(x) * b.BytesPerPixel;
}

// Every pixel of the result is the source pixel that `from` names; the padding is zero.
template <typename From>
void ExpectPixelsFrom(const PixelBlock& result, const PixelBlock& source, From from) {
  ASSERT_NE(result.Bits, nullptr);
  EXPECT_EQ(result.RowBytes, DibRowBytes(result.Width, result.BytesPerPixel * 8));
  int wrong = 0;
  for (LONG y = 0; y < result.Height; ++y) {
    for (LONG x = 0; x < result.Width; ++x) {
      auto [sx, sy] = from(x, y);
      if (std::memcmp(PixelAt(result, x, y), PixelAt(source, sx, sy), result.BytesPerPixel) != 0 && ++wrong <= 3)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is not source pixel (" << sx << ", " << sy << ")";
    }
    const BYTE* row = result.Bits + static_cast<std::size_t>(result.Height - 1 - y) * result.RowBytes;
    for (LONG i = result.Width * result.BytesPerPixel; i < result.RowBytes; ++i)
      if (row[i] != 0 && ++wrong <= 3) ADD_FAILURE() << "padding byte " << i << " of row " << y << " is not zero";
  }
  EXPECT_EQ(wrong, 0);
}

std::vector<BYTE> BytesOf(const PixelBlock& b) { return std::vector<BYTE>(b.Bits, b.Bits + b.Size()); }

struct Size {
  LONG w, h;
};

// Sizes around the quarter turn's tile and the row padding.
const Size Sizes[] = {{1, 1}, {1, 5}, {5, 1}, {3, 2}, {2, 3}, {64, 64}, {65, 129}, {130, 7}, {7, 200}};

TEST(GeometryTest, CropTakesTheRectangleAsDisplayed) {
  for (int p : {1, 3}) {
    OwnedBlock src(PatternBlock(40, 50, p));
    OwnedBlock crop(CropBlock(src.b, 10, 20, 10, 10));
    ASSERT_EQ(crop.b.Width, 10);
    ASSERT_EQ(crop.b.Height, 10);
    ExpectPixelsFrom(crop.b, src.b, [](LONG x, LONG y) { return std::pair{x + 10, y + 20}; });
    // Top-left was pixel (10, 20), bottom-right pixel (19, 29); blue, green, red in order.
    EXPECT_EQ(PixelAt(crop.b, 0, 0)[0], PatternByte(10, 20, 0));
    EXPECT_EQ(PixelAt(crop.b, 9, 9)[p - 1], PatternByte(19, 29, p - 1));
  }
}

TEST(GeometryTest, CropRefusesRectanglesNotWhollyInside) {
  OwnedBlock src(PatternBlock(20, 10, 3));
  const struct {
    LONG left, top, w, h;
  } cases[] = {{-1, 0, 5, 5}, {0, -1, 5, 5},         {16, 0, 5, 5},
               {0, 6, 5, 5},  {0, 0, 0, 5},          {0, 0, 5, 0},
               {0, 0, 21, 1}, {2147483647, 0, 2, 1}, {0, 0, 2147483647, 2147483647}};
  for (const auto& c : cases)
    EXPECT_EQ(CropBlock(src.b, c.left, c.top, c.w, c.h).Bits, nullptr) << c.left << "," << c.top;
  OwnedBlock whole(CropBlock(src.b, 0, 0, 20, 10));
  EXPECT_NE(whole.b.Bits, nullptr);
}

TEST(GeometryTest, FlipsMirrorAndTwiceRestoreEveryByte) {
  for (int p : {1, 3})
    for (const Size& s : Sizes) {
      OwnedBlock block(PatternBlock(s.w, s.h, p));
      OwnedBlock original(PatternBlock(s.w, s.h, p));
      FlipBlockVertical(block.b);
      for (LONG y = 0; y < s.h; ++y)
        for (LONG x = 0; x < s.w; ++x)
          ASSERT_EQ(std::memcmp(PixelAt(block.b, x, y), PixelAt(original.b, x, s.h - 1 - y), p), 0);
      FlipBlockVertical(block.b);
      EXPECT_EQ(BytesOf(block.b), BytesOf(original.b)) << s.w << "x" << s.h;

      FlipBlockHorizontal(block.b);
      for (LONG y = 0; y < s.h; ++y)
        for (LONG x = 0; x < s.w; ++x)
          ASSERT_EQ(std::memcmp(PixelAt(block.b, x, y), PixelAt(original.b, s.w - 1 - x, y), p), 0);
      FlipBlockHorizontal(block.b);
      EXPECT_EQ(BytesOf(block.b), BytesOf(original.b)) << s.w << "x" << s.h;
    }
}

TEST(GeometryTest, FlipHorizontalLeavesPaddingAndOneColumnAlone) {
  OwnedBlock column(PatternBlock(1, 6, 3));
  const std::vector<BYTE> before = BytesOf(column.b);
  FlipBlockHorizontal(column.b);
  EXPECT_EQ(BytesOf(column.b), before);
  OwnedBlock row(PatternBlock(7, 1, 1));
  const std::vector<BYTE> rowBefore = BytesOf(row.b);
  FlipBlockVertical(row.b);
  EXPECT_EQ(BytesOf(row.b), rowBefore);
  FlipBlockHorizontal(row.b);
  EXPECT_EQ(row.b.Bits[7], 0xEE);  // padding
}

TEST(GeometryTest, QuarterTurnsTakeTheRightPixels) {
  for (int p : {1, 3})
    for (const Size& s : Sizes) {
      OwnedBlock src(PatternBlock(s.w, s.h, p));
      OwnedBlock cw(TurnBlock(src.b, true));
      ASSERT_EQ(cw.b.Width, s.h);
      ASSERT_EQ(cw.b.Height, s.w);
      // Clockwise: new (c, r) is old (r, H - 1 - c); counter-clockwise: old (W - 1 - r, c).
      ExpectPixelsFrom(cw.b, src.b, [&](LONG c, LONG r) { return std::pair{r, s.h - 1 - c}; });
      OwnedBlock ccw(TurnBlock(src.b, false));
      ExpectPixelsFrom(ccw.b, src.b, [&](LONG c, LONG r) { return std::pair{s.w - 1 - r, c}; });
      OwnedBlock back(TurnBlock(cw.b, false));
      OwnedBlock reference(CropBlock(src.b, 0, 0, s.w, s.h));  // the source without its 0xEE padding
      EXPECT_EQ(BytesOf(back.b), BytesOf(reference.b)) << s.w << "x" << s.h;
    }
}

TEST(GeometryTest, TurningThreeByTwoClockwisePadsRowsToEightBytes) {
  OwnedBlock src(PatternBlock(3, 2, 3));
  OwnedBlock cw(TurnBlock(src.b, true));
  EXPECT_EQ(cw.b.Width, 2);
  EXPECT_EQ(cw.b.Height, 3);
  EXPECT_EQ(cw.b.RowBytes, 8);
  // The top-left pixel is the old bottom-left one, its bytes in their order.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(PixelAt(cw.b, 0, 0)[k], PatternByte(0, 1, k));
}

TEST(GeometryTest, ResamplingPicksTheNearestPixelRoundingDown) {
  const struct {
    Size from, to;
  } cases[] = {{{10, 6}, {20, 6}}, {{10, 6}, {5, 6}},  {{10, 6}, {10, 3}},    {{7, 5}, {3, 11}},
               {{1, 1}, {9, 4}},   {{300, 2}, {7, 1}}, {{3, 200}, {1000, 3}}, {{65, 33}, {64, 64}}};
  for (int p : {1, 3})
    for (const auto& c : cases) {
      OwnedBlock src(PatternBlock(c.from.w, c.from.h, p));
      OwnedBlock out(ResampleBlock(src.b, c.to.w, c.to.h));
      ASSERT_EQ(out.b.Width, c.to.w);
      ASSERT_EQ(out.b.Height, c.to.h);
      // Stored rows count from the bottom: stored row j takes stored row j * H / H'.
      ExpectPixelsFrom(out.b, src.b, [&](LONG x, LONG y) {
        const long long storedRow = (static_cast<long long>(c.to.h) - 1 - y) * c.from.h / c.to.h;
        return std::pair{static_cast<LONG>(static_cast<long long>(x) * c.from.w / c.to.w),
                         static_cast<LONG>(c.from.h - 1 - storedRow)};
      });
    }
}

TEST(GeometryTest, HalvingKeepsEvenColumnsAndEvenRowsFromTheBottom) {
  OwnedBlock src(PatternBlock(8, 6, 1));
  OwnedBlock half(ResampleBlock(src.b, 4, 3));
  for (LONG storedRow = 0; storedRow < 3; ++storedRow)
    for (LONG x = 0; x < 4; ++x)
      EXPECT_EQ(half.b.Bits[storedRow * half.b.RowBytes + x], src.b.Bits[storedRow * 2 * src.b.RowBytes + x * 2]);
}

TEST(GeometryTest, BlocksWhoseSizeCannotBeFormedAreRefused) {
  EXPECT_EQ(NewPixelBlock(0, 5, 1).Bits, nullptr);
  EXPECT_EQ(NewPixelBlock(5, -1, 3).Bits, nullptr);
  EXPECT_EQ(NewPixelBlock(65536, 65536, 1).Bits, nullptr);
  EXPECT_EQ(NewPixelBlock(2147483647, 1, 3).Bits, nullptr);
  OwnedBlock src(PatternBlock(4, 4, 3));
  EXPECT_EQ(ResampleBlock(src.b, 60000, 60000).Bits, nullptr);
  EXPECT_EQ(ResampleBlock(src.b, 0, 4).Bits, nullptr);
  OwnedBlock ok(NewPixelBlock(5, 3, 3));
  ASSERT_NE(ok.b.Bits, nullptr);
  EXPECT_EQ(ok.b.RowBytes, 16);
  EXPECT_EQ(BytesOf(ok.b), std::vector<BYTE>(48, 0));
}

}  // namespace

// Rows wider than a 32-bit width times bits can hold (a one-row picture within the
// size limit) are still measured right.
TEST(DibRowBytesTest, WideRowsDoNotOverflow) {
  EXPECT_EQ(DibRowBytes(268435456, 8), 268435456);
  EXPECT_EQ(DibRowBytes(100000000, 24), 300000000);
  EXPECT_EQ(DibRowBytes(3, 24), 12);
  EXPECT_EQ(DibRowBytes(1, 1), 4);
}
