// Contact sheets: thumbnail sizes, the averages of their pixels, the layout, and
// the sheet laid out from thumbnails.
#include "batch/contactsheet.h"

#include <gtest/gtest.h>

#include "batch/batch_support.h"
#include "batch/contactsheet_reference.h"

namespace {

using namespace batchtest;

// Checks thumbnails and the sheet made of them against tables of sizes and against the reference
// functions' own results. A test picture goes into the fixture's window, MakeThumbnail reads it
// from there, and InstallContactSheet puts the finished sheet into that same window. The pixel
// tests assert the sizes first, because the pixel indexes are worked out from them.
class ContactSheetTest : public BatchTest {
 protected:
  Thumbnail ThumbnailOf(const TestPicture& p) {
    PlaceImage(p.width, p.height, p.bits, p.pixels, p.colors);
    return MakeThumbnail(Window());
  }
};

TEST_F(ContactSheetTest, ThumbnailsFitACellAndAreNeverEnlarged) {
  // Both sides shrink by the smaller of 160 / w and 120 / h, and fractions are dropped: 161x121 is
  // bound by its height, 161 * 120 / 121 = 159.7, so 159x120. A side is at least 1: 1000x1 would
  // otherwise get a height of 0.16.
  struct Case {
    LONG w, h, tw, th;
  } cases[] = {
      {160, 120, 160, 120}, {100, 50, 100, 50},  {1, 1, 1, 1},         {320, 240, 160, 120}, {480, 360, 160, 120},
      {480, 100, 160, 33},  {100, 480, 25, 120}, {161, 121, 159, 120}, {161, 120, 160, 119}, {1000, 1, 160, 1},
      {1, 1000, 1, 120},    {4800, 3, 160, 1},   {170, 30, 160, 28},   {30, 130, 27, 120},
  };
  for (const Case& c : cases) {
    const Thumbnail t = ThumbnailOf(Pattern24(c.w, c.h));
    EXPECT_EQ(t.Width, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(t.Height, c.th) << c.w << "x" << c.h;
    // Rows have no padding: 159 pixels take 477 bytes, not the 480 of a DIB row.
    EXPECT_EQ(t.Pixels.size(), static_cast<std::size_t>(c.tw * c.th * 3));
  }
}

TEST_F(ContactSheetTest, EachThumbnailPixelIsTheRoundedAverageOfItsBlock) {
  const TestPicture pictures[] = {
      Pattern24(7, 5, 1),    Pattern24(333, 77, 2), Pattern24(161, 3, 3),  Pattern24(90, 500, 4),
      Pattern24(1000, 3, 5), Pattern8(200, 150, 6), Pattern8(163, 241, 7),
  };
  for (const TestPicture& p : pictures) {
    const Thumbnail t = ThumbnailOf(p);
    const ReferenceThumbnail r = ReferenceThumbnailOf(p);
    ASSERT_EQ(t.Width, r.width);
    ASSERT_EQ(t.Height, r.height);
    EXPECT_EQ(t.Pixels, r.pixels) << p.width << "x" << p.height << "x" << p.bits;
  }
}

TEST_F(ContactSheetTest, AveragesRoundHalfUp) {
  // 161 columns into 160: only the last thumbnail pixel covers two, 159 and 160.
  TestPicture p = Pattern24(161, 1);
  auto set = [&](int x, BYTE v) { p.pixels[x * 3] = p.pixels[x * 3 + 1] = p.pixels[x * 3 + 2] = v; };
  set(159, 10);
  set(160, 11);  // 21 / 2 = 10.5: 11
  set(0, 200);
  const Thumbnail t = ThumbnailOf(p);
  ASSERT_EQ(t.Width, 160);
  EXPECT_EQ(t.Pixels[159 * 3], 11);
  EXPECT_EQ(t.Pixels[0], 200);
  set(160, 12);  // 22 / 2 = 11
  // Adding half the count before dividing suits both sums: (21 + 1) / 2 and (22 + 1) / 2 both give
  // 11.
  EXPECT_EQ(ThumbnailOf(p).Pixels[159 * 3 + 2], 11);
}

TEST_F(ContactSheetTest, TheLayoutFollowsTheColumnsAndTheNumberOfPictures) {
  // The columns asked for are kept to 1 to 16, then to the number of pictures. Cells are 160x120
  // with 8 pixels between and around them: 4 columns need 4 * 168 + 8 = 680, 3 rows 3 * 128 + 8 =
  // 392.
  struct Case {
    std::size_t n;
    int asked, columns, rows;
    LONG width, height;
  } cases[] = {
      {1, 4, 1, 1, 176, 136},     {3, 4, 3, 1, 512, 136},     {4, 4, 4, 1, 680, 136}, {5, 4, 4, 2, 680, 264},
      {9, 4, 4, 3, 680, 392},     {9, 3, 3, 3, 512, 392},     {5, 1, 1, 5, 176, 648}, {5, 0, 1, 5, 176, 648},
      {40, 99, 16, 3, 2696, 392}, {16, 16, 16, 1, 2696, 136},
  };
  for (const Case& c : cases) {
    const SheetLayout l = LayOutSheet(c.n, c.asked);
    EXPECT_EQ(l.Columns, c.columns) << c.n << " " << c.asked;
    EXPECT_EQ(l.Rows, c.rows) << c.n << " " << c.asked;
    EXPECT_EQ(l.Width, c.width) << c.n << " " << c.asked;
    EXPECT_EQ(l.Height, c.height) << c.n << " " << c.asked;
  }
  EXPECT_EQ(LayOutSheet(0, 4).Width, 0);
}

TEST_F(ContactSheetTest, TheSheetPutsEachThumbnailInItsCellOnGray) {
  std::vector<TestPicture> pictures{Pattern24(320, 100, 1), Pattern8(40, 200, 2), Pattern24(161, 121, 3)};
  std::vector<Thumbnail> thumbnails;
  // Each call replaces the picture in the one window, so a thumbnail has to keep its own pixels
  // until the sheet is laid out.
  for (const TestPicture& p : pictures) thumbnails.push_back(ThumbnailOf(p));
  ASSERT_TRUE(InstallContactSheet(Window(), thumbnails, 2));
  const TImageWindow& w = Window();
  ASSERT_EQ(w.Width, 344);
  ASSERT_EQ(w.Height, 264);
  EXPECT_EQ(w.Is8Bit, 0);
  EXPECT_EQ(w.DibHeader.biBitCount, 24);
  EXPECT_EQ(w.RowBytes, 344 * 3);
  // Every pixel: a thumbnail's where one lies, the window's gray elsewhere.
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(w.Width * w.Height), 0xC0C0C0);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const ReferenceThumbnail r = ReferenceThumbnailOf(pictures[i]);
    LONG left, top;
    ReferencePlace(i, 2, r.width, r.height, left, top);
    for (LONG y = 0; y < r.height; ++y)
      for (LONG x = 0; x < r.width; ++x) {
        const BYTE* px = &r.pixels[static_cast<std::size_t>((y * r.width + x) * 3)];
        expected[static_cast<std::size_t>((top + y) * w.Width + left + x)] =
            (std::uint32_t{px[2]} << 16) | (std::uint32_t{px[1]} << 8) | px[0];
      }
  }
  // Every difference is counted, but only the first four are reported singly.
  int wrong = 0;
  for (LONG y = 0; y < w.Height; ++y)
    for (LONG x = 0; x < w.Width; ++x)
      if (ImageRgb(w, x, y) != expected[static_cast<std::size_t>(y * w.Width + x)] && ++wrong < 5)
        ADD_FAILURE() << "pixel " << x << "," << y;
  EXPECT_EQ(wrong, 0);
}

}  // namespace
