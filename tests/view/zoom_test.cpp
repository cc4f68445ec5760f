// The zoom ladder, the fit factor and the zoomed view's pixels, on the functions
// alone: a 50% view is the 2 x 2 mean, a 400% view square blocks, an 8-bit picture
// seen through its colors.
#include <gtest/gtest.h>

#include <vector>

#include "app/view/zoom.h"
#include "app/view/zoomedview.h"

namespace {

// The from values on the ladder check a move to the neighbouring step. 1/16 and 16 are its ends,
// so a step beyond either returns the same factor. 0.3 and 0.999 lie between steps, as a fit
// factor can: 0.3 goes in to 1/3 and out to 0.25, not a whole step further.
TEST(ZoomLadder, StepsGoUpAndDownTheLadderAndAFitGoesToTheNextStep) {
  struct Case {
    double from, in, out;
  };
  for (const Case c : {Case{1.0, 1.5, 2.0 / 3}, Case{1.0 / 16, 1.0 / 12, 1.0 / 16}, Case{16, 16, 12},
                       Case{0.3, 1.0 / 3, 0.25}, Case{0.999, 1.0, 2.0 / 3}, Case{0.5, 2.0 / 3, 1.0 / 3}}) {
    SCOPED_TRACE(c.from);
    EXPECT_DOUBLE_EQ(ZoomStepIn(c.from), c.in);
    EXPECT_DOUBLE_EQ(ZoomStepOut(c.from), c.out);
  }
  // Percentages are rounded to the nearest whole number: 66.67 gives 67 and 8.33 gives 8.
  EXPECT_EQ(ZoomPercent(0.25), 25);
  EXPECT_EQ(ZoomPercent(2.0 / 3), 67);
  EXPECT_EQ(ZoomPercent(1.0 / 12), 8);
}

TEST(ZoomLadder, AFitShowsWidePictureTallPictureWholeAndLeavesSmallOnesAtTheirSize) {
  struct Case {
    LONG w, h, roomW, roomH;
    double factor;  // 0: just check it fits
  };
  // The tighter side decides the factor: 4000 x 3000 in 1000 x 700 allows 0.25 across but only
  // about 0.233 down. A picture that already fits stays at 1.0 and is never enlarged.
  for (const Case c :
       {Case{4000, 3000, 1000, 700, 0}, Case{6000, 500, 1000, 700, 0}, Case{300, 5000, 1000, 700, 0},
        Case{3, 2, 1000, 700, 1.0}, Case{1000, 700, 1000, 700, 1.0}, Case{60000, 60000, 1000, 700, SmallestZoom}}) {
    SCOPED_TRACE(c.w);
    const double f = FitFactor(c.w, c.h, c.roomW, c.roomH);
    if (c.factor != 0) {
      EXPECT_DOUBLE_EQ(f, c.factor);
    }
    // At the smallest zoom a picture may still be larger than the room, as 60000 x 60000 is, so
    // the size checks below don't apply.
    if (f <= SmallestZoom) continue;
    {
      EXPECT_LE(ViewLength(c.w, f), c.roomW);
      EXPECT_LE(ViewLength(c.h, f), c.roomH);
      // Whole: one side takes the room (within a pixel).
      EXPECT_TRUE(ViewLength(c.w, f) >= c.roomW - 1 || ViewLength(c.h, f) >= c.roomH - 1 || f == 1.0);
    }
  }
}

TEST(ZoomMapping, EveryViewPixelShowsTheImagePixelsThatStartThere) {
  for (double f : {1.0 / 16, 1.0 / 3, 0.5, 0.37, 1.0, 1.5, 4.0, 16.0}) {
    SCOPED_TRACE(f);
    const LONG n = 97;
    const LONG v = ViewLength(n, f);
    for (LONG x = 0; x < n; ++x) {
      // No image pixel may start past the view's end. At 0.5 the last of 97 pixels starts at view
      // pixel 48, so the view has to be at least 49 long.
      EXPECT_LT(ViewStart(x, f), v);
      // The round trip is only required from 100% up. Below that, several image pixels share a
      // view pixel, which can map back to an earlier one.
      EXPECT_EQ(ImageAt(ViewStart(x, f), f, n) >= x || f < 1, true);
    }
    for (LONG i = 0; i < v; ++i) {
      const LONG x = ImageAt(i, f, n);
      EXPECT_LE(ViewStart(x, f), i);
      // Together with the check above, x is the last image pixel starting at or before i; the
      // final image pixel has no successor to compare.
      EXPECT_TRUE(x + 1 == n || ViewStart(x + 1, f) > i);
    }
  }
}

// A bottom-up 24-bit picture from top-down B,G,R pixels.
struct Rows24 {
  // Members are initialized in this order, and the size of bits uses stride, so stride must stay
  // ahead of it.
  LONG w, h, stride;
  std::vector<BYTE> bits;
  // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
  Rows24(LONG width, LONG height) : w(width), h(height), stride((width * 3 + 3) & ~3), bits(stride * height) {}
  BYTE* At(LONG x, LONG y) { return bits.data() + (h - 1 - y) * stride + x * 3; }
  // The result points into bits, so this object must outlive its use. The null color table goes
  // with pixels that hold their own B,G,R values.
  PictureRows Picture() const { return PictureRows{bits.data(), w, h, stride, nullptr}; }
};

TEST(ZoomedView, HalfSizeIsTheRoundedMeanOfEachTwoByTwoBlock) {
  Rows24 p(8, 6);
  for (LONG y = 0; y < 6; ++y)
    for (LONG x = 0; x < 8; ++x)
      for (int c = 0; c < 3; ++c) p.At(x, y)[c] = static_cast<BYTE>((x * 37 + y * 91 + c * 53) % 256);
  ZoomScratch s;
  RenderZoomed(p.Picture(), 0.5, ViewRect{0, 0, 4, 3}, s);
  const LONG out = ZoomedRowBytes(4);
  for (LONG j = 0; j < 3; ++j)
    for (LONG i = 0; i < 4; ++i)
      for (int c = 0; c < 3; ++c) {
        const int sum = p.At(2 * i, 2 * j)[c] + p.At(2 * i + 1, 2 * j)[c] + p.At(2 * i, 2 * j + 1)[c] +
                        p.At(2 * i + 1, 2 * j + 1)[c];
        // Adding 2 before dividing by 4 rounds to nearest, with halves going up. Output rows run
        // top-down, unlike the source's.
        EXPECT_EQ(s.pixels[j * out + i * 3 + c], (sum + 2) / 4) << i << "," << j << "," << c;
      }
}

// A picture of megabytes is drawn in bands on several cores: every view pixel, in
// every band, is still the rounded mean of the image pixels that start there.
TEST(ZoomedView, ALargePictureReducedInBandsGivesEveryViewPixelItsMean) {
  Rows24 p(2400, 1800);
  for (LONG y = 0; y < p.h; ++y)
    for (LONG x = 0; x < p.w; ++x)
      for (int c = 0; c < 3; ++c) p.At(x, y)[c] = static_cast<BYTE>((x * 7 + y * 13 + c * 101 + (x * y) % 29) % 256);
  const double f = 0.31;
  ZoomScratch s;
  // The view is cut on all four sides, by 5 and 4 columns and 3 and 3 rows, so an offset lost in
  // any band would show.
  const ViewRect r{5, 3, ViewLength(p.w, f) - 9, ViewLength(p.h, f) - 6};
  RenderZoomed(p.Picture(), f, r, s);
  const LONG out = ZoomedRowBytes(r.width);
  int wrong = 0;
  for (LONG j = 0; j < r.height; ++j) {
    // The end of one view pixel's block is the start of the next one's. At 0.31 a view pixel
    // covers about 3.2 image pixels, so block sizes vary and n is worked out for each.
    const LONG y0 = ImageBegin(r.top + j, f, p.h), y1 = ImageBegin(r.top + j + 1, f, p.h);
    for (LONG i = 0; i < r.width; ++i) {
      const LONG x0 = ImageBegin(r.left + i, f, p.w), x1 = ImageBegin(r.left + i + 1, f, p.w);
      const int n = static_cast<int>((y1 - y0) * (x1 - x0));
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (LONG y = y0; y < y1; ++y)
          for (LONG x = x0; x < x1; ++x) sum += p.At(x, y)[c];
        // Mismatches are counted, so a failure gives one message instead of up to a million.
        if (s.pixels[static_cast<std::size_t>(j * out + i * 3 + c)] != (sum + n / 2) / n) ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(ZoomedView, FourTimesShowsEachPixelAsAFourByFourSquareAlsoFromAnOffset) {
  Rows24 p(5, 4);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 5; ++x) {
      // With y below 4, 10 * x + y is different for every pixel, so a wrong row or column can't
      // pass unnoticed.
      p.At(x, y)[0] = static_cast<BYTE>(10 * x + y);
      p.At(x, y)[1] = 7;
      p.At(x, y)[2] = 9;
    }
  ZoomScratch s;
  // The offset isn't a multiple of 4, so the first square is cut: one view column of image column
  // 0 and three view rows of image row 1.
  const ViewRect r{3, 5, 13, 9};  // view pixels 3..15, 5..13
  RenderZoomed(p.Picture(), 4.0, r, s);
  const LONG out = ZoomedRowBytes(r.width);
  for (LONG j = 0; j < r.height; ++j)
    for (LONG i = 0; i < r.width; ++i) {
      const LONG x = (r.left + i) / 4, y = (r.top + j) / 4;
      EXPECT_EQ(s.pixels[j * out + i * 3], 10 * x + y) << i << "," << j;
    }
}

TEST(ZoomedView, AnEightBitPictureIsSeenThroughItsColorsAsTrueColor) {
  const LONG w = 4, h = 2, stride = 4;
  std::vector<BYTE> bits = {2, 3, 2, 3, 0, 1, 0, 1};  // bottom row first
  std::vector<RGBQUAD> colors(256);
  // RGBQUAD lists blue, green, red, which is also the byte order of the rendered pixels.
  colors[0] = RGBQUAD{0, 0, 0, 0};
  colors[1] = RGBQUAD{200, 100, 50, 0};
  colors[2] = RGBQUAD{10, 20, 30, 0};
  colors[3] = RGBQUAD{255, 255, 255, 0};
  ZoomScratch s;
  // Each view pixel covers the indexes 0, 1, 2 and 3. The mean has to be taken of their colors,
  // since a mean of indexes would name an unrelated color.
  RenderZoomed(PictureRows{bits.data(), w, h, stride, colors.data()}, 0.5, ViewRect{0, 0, 2, 1}, s);
  // (0 + 200 + 10 + 255) / 4, (0 + 100 + 20 + 255) / 4, (0 + 50 + 30 + 255) / 4
  EXPECT_EQ(s.pixels[0], (465 + 2) / 4);
  EXPECT_EQ(s.pixels[1], (375 + 2) / 4);
  EXPECT_EQ(s.pixels[2], (335 + 2) / 4);
  // View pixels 2 and 3 both show image column 1 of the top row. The output starts at the
  // rectangle's corner, so they land at bytes 0 and 3.
  RenderZoomed(PictureRows{bits.data(), w, h, stride, colors.data()}, 2.0, ViewRect{2, 0, 2, 1}, s);
  EXPECT_EQ(s.pixels[0], 200);  // image pixel (1, 0): color 1
  EXPECT_EQ(s.pixels[3], 200);
}

}  // namespace
