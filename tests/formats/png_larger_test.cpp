// Larger files of the tests' own, read like Pillow reads them (composited over
// white by the program's formula): a photo-like picture plain and interlaced, and
// 16-bit RGBA, interlaced.
#include <cmath>
#include <string>

#include "png_testing.h"

namespace {

using namespace pngtest;

// Soft light and color with grain, at 16 bits per sample.
std::uint16_t Sample(int x, int y, int k) {
  // The light alone stays between 0.05 and 0.95; k shifts the phase, so the channels differ.
  const double light = 0.5 + 0.25 * std::sin(x / 37.0 + k) + 0.2 * std::cos(y / 23.0 - k);
  // Each x below 4096 with k from 0 to 3 gets its own number before hashing, so the grain is
  // repeatable between runs.
  std::uint32_t h = static_cast<std::uint32_t>((y * 4096 + x) * 4 + k) * 0x9E3779B1u;
  h ^= h >> 15;
  const double grain = static_cast<double>(h & 0xFFF) / 4096.0 * 0.08;
  // Light plus grain can reach about 1.03, so the sum is clamped before it is scaled; otherwise it
  // would not fit 16 bits.
  return static_cast<std::uint16_t>(std::fmin(1.0, std::fmax(0.0, light + grain)) * 65535.0);
}

class PngLargerTest : public PngTest {};

TEST_F(PngLargerTest, PhotoInterlacedAndSixteenBitAlphaReadLikePillow) {
  if (targatest::PillowPython().empty()) GTEST_SKIP() << "Pillow is not available";
  const int width = 611, height = 397;
  auto rgb8 = [](int x, int y) {
    return Bytes{static_cast<BYTE>(Sample(x, y, 0) >> 8), static_cast<BYTE>(Sample(x, y, 1) >> 8),
                 static_cast<BYTE>(Sample(x, y, 2) >> 8)};
  };
  auto rgba16 = [](int x, int y) {
    Bytes b;
    for (int k = 0; k < 4; ++k) {
      // Alpha is a ramp that wraps at 65536: x = 610, y = 0 gives 128710 % 65536 = 63174.
      const std::uint16_t v = k == 3 ? static_cast<std::uint16_t>((x * 211 + y * 97) % 65536) : Sample(x, y, k);
      // PNG stores 16-bit samples high byte first.
      b.push_back(static_cast<BYTE>(v >> 8));
      b.push_back(static_cast<BYTE>(v));
    }
    return b;
  };
  Bytes plainRows;
  for (int y = 0; y < height; ++y) {
    // Filter type 0: the row's bytes follow unchanged.
    plainRows.push_back(0);
    for (int x = 0; x < width; ++x) {
      const Bytes p = rgb8(x, y);
      plainRows.insert(plainRows.end(), p.begin(), p.end());
    }
  }
  struct Case {
    const char* name;
    Bytes file;
  };
  // The plain photo must come first, because the loop keeps its picture to compare the interlaced
  // one with.
  const Case cases[] = {
      {"photo.png", PngFile(Ihdr(width, height, 8, 2), {}, plainRows, 8192)},
      {"photo-interlaced.png", PngFile(Ihdr(width, height, 8, 2, 1), {}, InterlacedRows(width, height, rgb8))},
      {"rgba16-interlaced.png", PngFile(Ihdr(width, height, 16, 6, 1), {}, InterlacedRows(width, height, rgba16))},
  };
  Rgb photo;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath(c.name);
    WriteFileBytes(path, c.file);
    ASSERT_EQ(LoadPng(path), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(Window().Is8Bit);
    Rgb pillow;
    ASSERT_TRUE(PillowOverWhite(path, pillow));
    EXPECT_EQ(Picture(), pillow);
    // Width is still 0 only until the first case has loaded.
    if (photo.Width == 0) {
      photo = Picture();
    } else if (std::string(c.name) == "photo-interlaced.png") {
      EXPECT_EQ(Picture(), photo) << "interlaced and plain differ";
    }
  }
}

}  // namespace
