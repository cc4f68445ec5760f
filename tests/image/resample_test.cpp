// Filtered resampling against an independent implementation: Pillow's BOX, BILINEAR
// and LANCZOS, run at test time on the same pixels, must agree within one level on
// every byte; the nearest filter is the Resize command's own rule.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/geometry.h"
#include "image/imagerecord.h"
#include "image/resample.h"
#include "ownedblock.h"

namespace {

// Noise over a gradient, with hard edges: every filter's overshoot and clipping show.
PixelBlock TestPicture(LONG width, LONG height) {
  PixelBlock b = NewPixelBlock(width, height, 3);
  unsigned seed = 12345;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) {
        seed = seed * 1103515245u + 12345u;
        const int noise = static_cast<int>((seed >> 16) & 63) - 32;
        int v = (x * 255 / width + y * 3 + k * 60) % 256 + noise;
        if ((x / 5 + y / 7) % 4 == 0) v = k == 1 ? 255 : 0;
        b.Bits[static_cast<std::size_t>(y) * b.RowBytes + x * 3 + k] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
  return b;
}

// The block as the top row first, red, green, blue.
std::vector<BYTE> RgbTopDown(const PixelBlock& b) {
  std::vector<BYTE> out;
  for (LONG y = b.Height - 1; y >= 0; --y)
    for (LONG x = 0; x < b.Width; ++x) {
      const BYTE* p = b.Bits + static_cast<std::size_t>(y) * b.RowBytes + x * 3;
      out.insert(out.end(), {p[2], p[1], p[0]});
    }
  return out;
}

bool PillowAvailable() { return std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0; }

// Pillow's resize of the picture, as top-down RGB bytes.
std::vector<BYTE> PillowResize(const PixelBlock& source, LONG width, LONG height, const char* filter) {
  char folder[] = "/tmp/paxim-resample-XXXXXX";
  if (!::mkdtemp(folder)) return {};
  const std::string in = std::string(folder) + "/in.ppm", out = std::string(folder) + "/out.rgb";
  {
    std::ofstream f(in, std::ios::binary);
    f << "P6\n" << source.Width << " " << source.Height << "\n255\n";
    const std::vector<BYTE> rgb = RgbTopDown(source);
    f.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  }
  const std::string command =
      "/usr/bin/python3 -c \"import sys; from PIL import Image; "
      "im = Image.open(sys.argv[1]).resize((int(sys.argv[3]), int(sys.argv[4])), "
      "getattr(Image.Resampling, sys.argv[5])); open(sys.argv[2], 'wb').write(im.tobytes())\" " +
      in + " " + out + " " + std::to_string(width) + " " + std::to_string(height) + " " + filter;
  std::vector<BYTE> result;
  if (std::system(command.c_str()) == 0) {
    std::ifstream f(out, std::ios::binary);
    result.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::remove(in.c_str());
  std::remove(out.c_str());
  ::rmdir(folder);
  return result;
}

struct Case {
  LONG fromWidth, fromHeight, toWidth, toHeight;
};

// Shrinking by whole and odd factors, enlarging, one direction only, to a single
// pixel, and a picture of one pixel.
constexpr Case Cases[] = {{64, 48, 32, 24}, {101, 77, 23, 19}, {40, 30, 97, 71}, {50, 40, 50, 13}, {50, 40, 17, 40},
                          {37, 29, 1, 1},   {1, 1, 5, 3},      {300, 7, 41, 11}, {33, 250, 9, 61}, {16, 16, 15, 17}};

TEST(FilterBlock, AgreesWithPillowWithinOneLevel) {
  if (!PillowAvailable()) GTEST_SKIP() << "python3 with PIL is not installed";
  const std::pair<ResampleFilter, const char*> Filters[] = {
      {ResampleFilter::Box, "BOX"}, {ResampleFilter::Triangle, "BILINEAR"}, {ResampleFilter::Lanczos, "LANCZOS"}};
  for (const Case& c : Cases) {
    OwnedBlock source(TestPicture(c.fromWidth, c.fromHeight));
    for (const auto& [filter, name] : Filters) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(c.fromWidth) + "x" + std::to_string(c.fromHeight) + " to " +
                   std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight));
      OwnedBlock ours(FilterBlock(source.b, c.toWidth, c.toHeight, filter));
      ASSERT_NE(ours.b.Bits, nullptr);
      ASSERT_EQ(ours.b.BytesPerPixel, 3);
      const std::vector<BYTE> expected = PillowResize(source.b, c.toWidth, c.toHeight, name);
      const std::vector<BYTE> got = RgbTopDown(ours.b);
      ASSERT_EQ(expected.size(), got.size());
      int worst = 0;
      for (std::size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - expected[i]));
      EXPECT_LE(worst, 1);
    }
  }
}

// Large enough to be split into bands on several cores: the same bytes as a small
// band would give (each band's rows are its own; the sums do not depend on the split).
TEST(FilterBlock, BandsGiveTheSameResultAsOneBand) {
  OwnedBlock big(TestPicture(2400, 1800));
  OwnedBlock crop(CropBlock(big.b, 0, 0, 2400, 60));
  OwnedBlock whole(FilterBlock(big.b, 800, 600, ResampleFilter::Lanczos));
  OwnedBlock part(FilterBlock(crop.b, 800, 20, ResampleFilter::Lanczos));
  ASSERT_NE(whole.b.Bits, nullptr);
  ASSERT_NE(part.b.Bits, nullptr);
  // The top rows whose taps lie wholly inside the crop's 60 rows (3 x 3 each side).
  for (LONG y = 0; y < 16; ++y)
    EXPECT_EQ(0, std::memcmp(whole.b.Bits + static_cast<std::size_t>(599 - y) * whole.b.RowBytes,
                             part.b.Bits + static_cast<std::size_t>(19 - y) * part.b.RowBytes, 800 * 3))
        << "row " << y;
}

TEST(FilterBlock, NearestIsTheResizeCommandsRule) {
  OwnedBlock source(TestPicture(37, 23));
  OwnedBlock a(FilterBlock(source.b, 11, 50, ResampleFilter::Nearest));
  OwnedBlock b(ResampleBlock(source.b, 11, 50));
  ASSERT_NE(a.b.Bits, nullptr);
  EXPECT_EQ(0, std::memcmp(a.b.Bits, b.b.Bits, a.b.Size()));
}

// An 8-bit block is resampled through its colors into a 24-bit one.
TEST(FilterBlock, IndexedBlocksAreWidenedThroughTheirColors) {
  OwnedBlock indexed(NewPixelBlock(6, 4, 1));
  RGBQUAD table[256]{};
  table[1] = RGBQUAD{10, 20, 30, 0};
  table[2] = RGBQUAD{200, 100, 50, 0};
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 6; ++x) indexed.b.Bits[y * indexed.b.RowBytes + x] = x < 3 ? 1 : 2;
  OwnedBlock out(FilterBlock(indexed.b, 2, 2, ResampleFilter::Box, table));
  ASSERT_NE(out.b.Bits, nullptr);
  ASSERT_EQ(out.b.BytesPerPixel, 3);
  const BYTE* left = out.b.Bits;
  const BYTE* right = out.b.Bits + 3;
  EXPECT_EQ(left[0], 10);
  EXPECT_EQ(left[2], 30);
  EXPECT_EQ(right[0], 200);
  EXPECT_EQ(right[2], 50);
  // Without the colors there is nothing to resample.
  EXPECT_EQ(FilterBlock(indexed.b, 2, 2, ResampleFilter::Box).Bits, nullptr);
}

TEST(ResampleFilterNamed, KnowsTheFourNames) {
  ResampleFilter f = ResampleFilter::Nearest;
  EXPECT_TRUE(ResampleFilterNamed("lanczos", f));
  EXPECT_EQ(f, ResampleFilter::Lanczos);
  EXPECT_TRUE(ResampleFilterNamed("triangle", f));
  EXPECT_EQ(f, ResampleFilter::Triangle);
  EXPECT_TRUE(ResampleFilterNamed("box", f));
  EXPECT_EQ(f, ResampleFilter::Box);
  EXPECT_TRUE(ResampleFilterNamed("nearest", f));
  EXPECT_EQ(f, ResampleFilter::Nearest);
  EXPECT_FALSE(ResampleFilterNamed("Lanczos", f));
  EXPECT_FALSE(ResampleFilterNamed("", f));
}

}  // namespace
