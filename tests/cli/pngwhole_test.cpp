// The converter reads the large, highly compressible PNG files of
// tests/formats/pngref/whole whole: it exits 0 with nothing to say, and its BMP holds
// Pillow's pixels, the last row included (whole.txt).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"
#include "formats/formattable.h"

namespace clitest {
namespace {

class PngWholeConvertTest : public ConvertTest {
 protected:
  // The loaded picture as R, G, B bytes, top row first.
  std::vector<BYTE> Picture() {
    const TImageWindow& w = Window();
    std::vector<BYTE> out;
    for (LONG y = 0; y < w.Height; ++y) {
      const BYTE* row = w.Bits + static_cast<std::size_t>(w.Height - 1 - y) * w.RowBytes;
      for (LONG x = 0; x < w.Width; ++x) {
        if (w.Is8Bit) {
          const RGBQUAD& c = w.ColorTable[row[x]];
          out.insert(out.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
        } else {
          out.insert(out.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
        }
      }
    }
    return out;
  }
};

std::string Fnv1a64(const std::vector<BYTE>& data) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (BYTE b : data) {
    h ^= b;
    h *= 0x100000001B3ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

TEST_F(PngWholeConvertTest, ConvertsWithTheLastRow) {
  const std::string folder = ProjectRoot() + "/tests/formats/pngref/";
  std::ifstream reference(folder + "whole.txt");
  ASSERT_TRUE(reference) << folder << "whole.txt";
  int files = 0;
  std::string line;
  while (std::getline(reference, line)) {
    std::istringstream fields(line);
    std::string name, bits, colors, hash;
    LONG width = 0, height = 0;
    ASSERT_TRUE(fields >> name >> bits >> colors >> width >> height >> hash) << line;
    SCOPED_TRACE(name);
    const std::string output = TempPath(name + ".bmp");
    const RunResult r = RunConvert({folder + "whole/" + name, output});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    if (!Load(output)) {
      ADD_FAILURE() << "no picture written";
      continue;
    }
    ASSERT_EQ(Window().Width, width);
    ASSERT_EQ(Window().Height, height);
    EXPECT_EQ(Fnv1a64(Picture()), hash) << "the pixels differ from Pillow's";
    ++files;
  }
  EXPECT_GE(files, 14);
}

}  // namespace
}  // namespace clitest
