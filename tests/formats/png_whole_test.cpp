// Valid files whose zlib stream ends long before their rows do (large, highly
// compressible pictures: the last bytes of the stream hold the last rows) read whole,
// with no question: those of tests/formats/pngref/whole, made by ImageMagick and by
// Pillow, equal Pillow's pixels (whole.txt, make_whole.py), and the tests' own,
// whose data ends just past a multiple of 256 KB.
#include <string>
#include <vector>

#include "png_testing.h"

namespace {

using namespace pngtest;

class PngWholeTest : public PngTest {};

TEST_F(PngWholeTest, MadeByOtherProgramsReadWholeLikePillow) {
  const std::string folder = ProjectRoot() + "/tests/formats/pngref/";
  const std::vector<ReferenceLine> reference = ReadReference(folder + "whole.txt");
  ASSERT_GE(reference.size(), 14u) << folder << "whole.txt";
  for (const ReferenceLine& r : reference) {
    SCOPED_TRACE(r.Name);
    Headless().ClearLogs();
    const int loaded = LoadPng(folder + "whole/" + r.Name);
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    if (loaded != 1) {
      ADD_FAILURE() << "not loaded";
      continue;
    }
    ExpectReference(r);
  }
}

TEST_F(PngWholeTest, DataEndingJustPastAPieceReadsWhole) {
  struct Case {
    int width;
    int height;
    std::size_t idatBytes;
  };
  // Gray rows of one level each: the stream's last bytes stand for whole rows.
  const Case cases[] = {
      {1023, 257, 1 << 20},  {1024, 256, 1 << 20}, {1024, 512, 1 << 20},
      {1023, 1025, 1 << 20}, {1023, 513, 8192},    {1024, 512, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in IDATs of " +
                 std::to_string(c.idatBytes));
    Headless().ClearLogs();
    auto level = [](int, int y, int) { return (y * 7) & 0xFF; };
    const Bytes file = PngFile(Ihdr(c.width, c.height, 8, 0), {}, Rows(c.width, c.height, 1, level), c.idatBytes);
    const int loaded = LoadPngBytes(file);
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    if (loaded != 1) {
      ADD_FAILURE() << "not loaded";
      continue;
    }
    const std::vector<BYTE> pixels = RawPixels();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(c.width) * c.height);
    std::size_t wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        if (pixels[static_cast<std::size_t>(y) * c.width + x] != level(x, y, 0)) ++wrong;
    EXPECT_EQ(wrong, 0u) << "the last row: " << int{pixels.back()} << " instead of " << level(0, c.height - 1, 0);
  }
}

}  // namespace
