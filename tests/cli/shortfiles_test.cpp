// Files shorter than their headers say, through the converter: Targa files cut short
// (asked about, failed without --yes, kept with it), Targa headers claiming 16384 x
// 16384 pixels in 30 bytes, and a run-length BMP whose 4 x 4 picture is followed by
// 2 GB of nothing. The converter runs with its memory bounded, so that a read that
// takes what the header claims (or the whole file) fails instead of passing.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli_support.h"

namespace clitest {
namespace {

// More than the converter needs for small pictures; far less than the 805 MB block
// a 16384 x 16384 picture of 24 bits takes, or a 2 GB file read whole.
constexpr long long MemoryBound = 400LL << 20;

std::vector<BYTE> TargaBytes(int type, int width, int height, int pixelSize, const std::vector<BYTE>& map,
                             const std::vector<BYTE>& rest) {
  const int entries = static_cast<int>(map.size() / 3);
  std::vector<BYTE> b = {0,
                         static_cast<BYTE>(entries ? 1 : 0),
                         static_cast<BYTE>(type),
                         0,
                         0,
                         static_cast<BYTE>(entries & 0xFF),
                         static_cast<BYTE>(entries >> 8),
                         static_cast<BYTE>(entries ? 24 : 0),
                         0,
                         0,
                         0,
                         0,
                         static_cast<BYTE>(width & 0xFF),
                         static_cast<BYTE>(width >> 8),
                         static_cast<BYTE>(height & 0xFF),
                         static_cast<BYTE>(height >> 8),
                         static_cast<BYTE>(pixelSize),
                         0};
  b.insert(b.end(), map.begin(), map.end());
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

class ShortFilesTest : public ConvertTest {
 protected:
  RunResult Run(const std::vector<std::string>& args) {
    RunOptions options;
    options.memoryBytes = MemoryBound;
    return ConvertTest::Run(args, options);
  }
  bool Exists(const std::string& name) { return access(TempPath(name).c_str(), F_OK) == 0; }
};

TEST_F(ShortFilesTest, TargaHeadersClaimingHugePicturesFailWithoutTakingTheirMemory) {
  struct Case {
    const char* Name;
    std::vector<BYTE> File;
  };
  const Case cases[] = {
      {"true color", TargaBytes(2, 16384, 16384, 24, {}, std::vector<BYTE>(12, 0))},
      {"run-length", TargaBytes(10, 16384, 16384, 24, {}, {0xFF, 1, 2, 3, 0xFF, 1, 2, 3, 0xFF, 1, 2, 3})},
      {"color-mapped", TargaBytes(1, 16384, 16384, 8, {1, 2, 3, 4, 5, 6}, {0, 1, 0, 1, 0, 1})},
  };
  const std::string refusal = "paxim-convert: bomb.tga: Premature EOF in Targa file (not converted; --yes goes on)\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(c.File.size(), 30u);
    WriteFileBytes(TempPath("bomb.tga"), c.File);

    RunResult r = Run({"bomb.tga", "out.bmp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, refusal);
    EXPECT_FALSE(Exists("out.bmp"));

    // --info reads far enough to know that the file is cut.
    r = Run({"--info", "bomb.tga"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, refusal);
  }
}

TEST_F(ShortFilesTest, ACutTargaFailsWithoutYesAndIsKeptWithIt) {
  // 2 x 2 gray, bottom-up, the top row missing.
  WriteFileBytes(TempPath("cut.tga"), TargaBytes(3, 2, 2, 8, {}, {10, 20}));
  RunResult r = Run({"cut.tga", "out.bmp"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "paxim-convert: cut.tga: Premature EOF in Targa file (not converted; --yes goes on)\n");
  EXPECT_FALSE(Exists("out.bmp"));

  r = Run({"--yes", "cut.tga", "out.bmp"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "paxim-convert: cut.tga: Premature EOF in Targa file (going on)\n");
  ASSERT_TRUE(Load(TempPath("out.bmp")));
  const TImageWindow& w = Window();
  ASSERT_EQ(w.Width, 2);
  ASSERT_EQ(w.Height, 2);
  ASSERT_TRUE(w.Is8Bit);
  // Rows bottom-up: what the file gave, then white.
  const BYTE* bottom = w.Bits;
  const BYTE* top = w.Bits + w.RowBytes;
  EXPECT_EQ(w.ColorTable[bottom[0]].rgbRed, 10);
  EXPECT_EQ(w.ColorTable[bottom[1]].rgbRed, 20);
  for (int x = 0; x < 2; ++x) {
    const RGBQUAD& c = w.ColorTable[top[x]];
    EXPECT_EQ(std::vector<BYTE>({c.rgbRed, c.rgbGreen, c.rgbBlue}), std::vector<BYTE>(3, 255)) << x;
  }

  r = Run({"--yes", "--info", "cut.tga"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "cut.tga 2x2 8 256\n");
}

// A 4 x 4 RLE8 picture (two colors) whose data stops before its last row, without an
// end of bitmap, in a file of 2 GB whose rest is a hole: its first zeros end the last
// rows, and the rest is more than the picture can use.
TEST_F(ShortFilesTest, ARunLengthBmpReadsNoMoreThanItsPictureUses) {
  std::vector<BYTE> b(62, 0);
  auto put32 = [&b](std::size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(10, 62);
  put32(14, 40);
  put32(18, 4);
  put32(22, 4);
  b[26] = 1;
  b[28] = 8;
  put32(30, 1);  // BI_RLE8
  put32(46, 2);
  b[58] = 255;  // color 1: blue
  const std::vector<BYTE> data = {4, 1, 0, 0, 1, 1, 3, 0, 0, 0, 2, 0, 2, 1};
  b.insert(b.end(), data.begin(), data.end());
  const std::string path = TempPath("sparse.bmp");
  WriteFileBytes(path, b);
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 2LL << 30), 0);
  close(fd);

  RunResult r = Run({"--info", "sparse.bmp"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "sparse.bmp 4x4 8 2\n");

  r = Run({"sparse.bmp", "out.bmp"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  ASSERT_TRUE(Load(TempPath("out.bmp")));
  const TImageWindow& w = Window();
  ASSERT_EQ(w.Width, 4);
  ASSERT_EQ(w.Height, 4);
  const std::vector<std::vector<BYTE>> rows = {{1, 1, 1, 1}, {1, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}};
  for (LONG y = 0; y < 4; ++y) {
    const BYTE* row = w.Bits + static_cast<std::size_t>(y) * w.RowBytes;
    EXPECT_EQ(std::vector<BYTE>(row, row + 4), rows[static_cast<std::size_t>(y)]) << y;
  }
}

}  // namespace
}  // namespace clitest
