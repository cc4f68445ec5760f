// The PNG reader on files made for the case: compositing over white, damaged and cut
// image data, headers refused before the image on display goes, the color cube, and
// cancel.
#include <string>
#include <vector>

#include "app/commands.h"
#include "formats/quantizer/colorcube.h"
#include "png_testing.h"

namespace {

using namespace pngtest;

constexpr const char* PrematureEnd = "Premature end of PNG image\n\nDo you want to continue ?";
constexpr const char* CorruptData = "Corrupt data in PNG file\n\nDo you want to continue ?";

class PngReadTest : public PngTest {
 protected:
  // A 64 x 64 RGB picture that compresses poorly, so that a cut lands mid-picture.
  static int Noise(int x, int y, int k) {
    std::uint32_t h = static_cast<std::uint32_t>((y * 1000 + x) * 4 + k) * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    return static_cast<int>(h & 0xFF);
  }
  Bytes NoisyFile(std::size_t idatBytes = 1000) {
    return PngFile(Ihdr(64, 64, 8, 2), {}, Rows(64, 64, 3, Noise), idatBytes);
  }

  // A 2 x 2 gray picture loaded first, to see whether a refused file keeps it.
  void LoadSomethingFirst() {
    ASSERT_EQ(
        LoadPngBytes(PngFile(Ihdr(2, 2, 8, 0), {}, Rows(2, 2, 1, [](int x, int, int) { return x * 90; })), "first.png"),
        1);
    Headless().ClearLogs();
  }
};

TEST_F(PngReadTest, TransparencyIsCompositedOverWhite) {
  // (color, alpha) -> (c a + 255 (255 - a) + 127) / 255, worked out by hand.
  struct Pixel {
    int c, a, expected;
  };
  const Pixel pixels[] = {{0, 0, 255},     {100, 0, 255}, {0, 255, 0},    {77, 255, 77},
                          {200, 128, 227}, {10, 1, 254},  {255, 77, 255}, {0, 128, 127}};
  const int n = static_cast<int>(std::size(pixels));

  // RGBA, 8 bits: the three channels alike.
  ASSERT_EQ(LoadPngBytes(PngFile(Ihdr(n, 1, 8, 6), {},
                                 Rows(n, 1, 4, [&](int x, int, int k) { return k == 3 ? pixels[x].a : pixels[x].c; }))),
            1);
  EXPECT_FALSE(Window().Is8Bit);
  for (int x = 0; x < n; ++x) EXPECT_EQ(Picture().Pixels[3 * x], pixels[x].expected) << "pixel " << x;

  // Gray with alpha, 8 bits: an 8-bit image of 256 gray levels.
  ASSERT_EQ(LoadPngBytes(PngFile(Ihdr(n, 1, 8, 4), {},
                                 Rows(n, 1, 2, [&](int x, int, int k) { return k == 1 ? pixels[x].a : pixels[x].c; }))),
            1);
  EXPECT_TRUE(Window().Is8Bit);
  EXPECT_EQ(Window().NumColors, 256u);
  for (int x = 0; x < n; ++x) EXPECT_EQ(RawPixels()[x], pixels[x].expected) << "pixel " << x;

  // 16 bits: the high bytes are composited (0x12 over alpha 0x80 gives 136).
  ASSERT_EQ(LoadPngBytes(PngFile(Ihdr(1, 1, 16, 6), {},
                                 Rows(1, 1, 8,
                                      [](int, int, int k) {
                                        const int bytes[] = {0x12, 0xFF, 0x12, 0x00, 0x12, 0x7F, 0x80, 0xFF};
                                        return bytes[k];
                                      }))),
            1);
  EXPECT_EQ(Picture().Pixels, (Bytes{136, 136, 136}));

  // A palette's alpha values change its entries; the image stays 8-bit.
  const Bytes plte = {200, 10, 0, 0, 0, 0, 77, 77, 77};
  ASSERT_EQ(LoadPngBytes(PngFile(Ihdr(3, 1, 8, 3), {Chunk("PLTE", plte), Chunk("tRNS", {128, 0})},
                                 Rows(3, 1, 1, [](int x, int, int) { return x; }))),
            1);
  EXPECT_TRUE(Window().Is8Bit);
  EXPECT_EQ(Window().NumColors, 3u);
  EXPECT_EQ(RawPixels(), (Bytes{0, 1, 2}));
  EXPECT_EQ(Picture().Pixels, (Bytes{227, 132, 127, 255, 255, 255, 77, 77, 77}));
}

TEST_F(PngReadTest, AColorKeyTurnsItsPixelsWhite) {
  // RGB with a tRNS color: only exact matches go white.
  ASSERT_EQ(LoadPngBytes(PngFile(Ihdr(3, 1, 8, 2), {Chunk("tRNS", {0, 10, 0, 20, 0, 30})},
                                 Rows(3, 1, 3, [](int x, int, int k) { return x == 1 ? 10 + 10 * k : 11 + 10 * k; }))),
            1);
  EXPECT_EQ(Picture().Pixels, (Bytes{11, 21, 31, 255, 255, 255, 11, 21, 31}));
  // 4-bit gray keyed on level 3: the color table's entry 3 is white.
  ASSERT_EQ(LoadPngBytes(PngFile(Ihdr(2, 1, 4, 0), {Chunk("tRNS", {0, 3})}, Bytes{0, 0x34})), 1);
  EXPECT_EQ(Window().NumColors, 16u);
  EXPECT_EQ(RawPixels(), (Bytes{3, 4}));
  EXPECT_EQ(Picture().Pixels, (Bytes{255, 255, 255, 68, 68, 68}));
}

TEST_F(PngReadTest, IndexesBeyondThePaletteShowBlack) {
  // Two palette entries, 2-bit indexes up to 3: the table grows to four colors.
  ASSERT_EQ(LoadPngBytes(PngFile(Ihdr(4, 1, 2, 3), {Chunk("PLTE", {255, 0, 0, 0, 255, 0})}, Bytes{0, 0x1B})), 1);
  EXPECT_EQ(RawPixels(), (Bytes{0, 1, 2, 3}));
  EXPECT_EQ(Window().NumColors, 4u);
  EXPECT_EQ(Window().DibHeader.biClrUsed, 4u);
  EXPECT_EQ(Picture().Pixels, (Bytes{255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PngReadTest, DamagedImageDataAsksOnceWhetherToKeepWhatWasDecoded) {
  const Bytes whole = NoisyFile();
  ASSERT_GT(whole.size(), 8u * 1012u) << "the picture should not compress";
  ASSERT_EQ(LoadPngBytes(whole), 1);
  const Rgb complete = Picture();

  // Where the first IDAT's data starts, and one byte inside the compressed stream.
  const std::size_t firstIdat = 8 + 25;
  const std::size_t idatData = firstIdat + 8;
  struct Case {
    const char* what;
    Bytes file;
    const char* question;
    bool lastRowLost;  // damage inside the zlib data shows only at the checksum
  };
  Bytes cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  Bytes badCrc = whole;
  badCrc[idatData + 1000 + 2] ^= 0x40;  // the first IDAT's CRC
  Bytes badData = whole;
  badData[idatData + 2000 + 12 + 500] ^= 0xFF;  // inside the third IDAT
  // Its CRC made right again, so that only the zlib stream tells.
  {
    const std::size_t start = idatData + 2 * (1000 + 12);
    uLong crc = crc32(0, reinterpret_cast<const BYTE*>("IDAT"), 4);
    crc = crc32(crc, badData.data() + start, 1000);
    for (int k = 0; k < 4; ++k) badData[start + 1000 + k] = static_cast<BYTE>(crc >> (24 - 8 * k));
  }
  Bytes noEnd(whole.begin(), whole.end() - 12);  // without IEND: the picture is whole
  const Case cases[] = {{"cut half-way", cut, PrematureEnd, true},
                        {"an IDAT's CRC", badCrc, CorruptData, true},
                        {"the zlib data", badData, CorruptData, false},
                        {"no IEND", noEnd, nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int answer : {IDYES, IDNO}) {
      Headless().ClearLogs();
      Headless().QueueMessageBoxAnswer(answer);
      const int loaded = LoadPngBytes(c.file);
      if (!c.question) {
        EXPECT_EQ(loaded, 1);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(Picture(), complete);
        break;
      }
      EXPECT_EQ(Messages(), std::vector<std::string>{c.question});
      EXPECT_EQ(loaded, answer == IDYES ? 1 : 0);
      EXPECT_EQ(Window().ImageLoaded != 0, answer == IDYES);
      if (answer == IDNO) {
        EXPECT_EQ(Window().Bits, nullptr);
        continue;
      }
      // The rows before the damage are the picture's; rows never decoded are black.
      const Rgb kept = Picture();
      ASSERT_EQ(kept.Pixels.size(), complete.Pixels.size());
      const std::size_t row = 64 * 3;
      EXPECT_TRUE(std::equal(kept.Pixels.begin(), kept.Pixels.begin() + row, complete.Pixels.begin()));
      if (c.lastRowLost) {
        EXPECT_EQ(Bytes(kept.Pixels.end() - row, kept.Pixels.end()), Bytes(row, 0));
      }
    }
  }
}

TEST_F(PngReadTest, HeadersAreCheckedBeforeTheImageOnDisplayGoes) {
  const Bytes pixels = Rows(1, 1, 3, [](int, int, int) { return 9; });
  Bytes cutHeader = PngFile(Ihdr(1, 1, 8, 3), {Chunk("PLTE", {1, 2, 3})}, Bytes{0, 0});
  cutHeader.resize(8 + 25 + 10);
  Bytes badIhdrCrc = PngFile(Ihdr(1, 1, 8, 2), {}, pixels);
  badIhdrCrc[8 + 21] ^= 1;
  Bytes bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    Bytes file;
    std::string message;
  };
  const Case cases[] = {
      {"not a PNG", bmp, "'" + TempPath("test.png") + "' is not a PNG file"},
      {"cut in the palette", cutHeader, "Premature EOF in PNG file"},
      {"IHDR's CRC", badIhdrCrc, "Checksum error in PNG file"},
      {"no palette", PngFile(Ihdr(1, 1, 8, 3), {}, Bytes{0, 0}), "Missing palette in PNG file"},
      {"gray of 3 bits", PngFile(Ihdr(1, 1, 3, 0), {}, Bytes{0, 0}), "Invalid or unsupported PNG file"},
      {"width 0", PngFile(Ihdr(0, 1, 8, 2), {}, Bytes{0}), "Invalid or unsupported PNG file"},
      {"interlace method 2", PngFile(Ihdr(1, 1, 8, 2, 2), {}, pixels), "Invalid or unsupported PNG file"},
      {"an unknown critical chunk", PngFile(Ihdr(1, 1, 8, 2), {Chunk("CRIT", {1})}, pixels),
       "Invalid or unsupported PNG file"},
      {"no image data",
       [] {
         Bytes f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
         for (const Bytes& c : {Ihdr(1, 1, 8, 2), Chunk("IEND", {})}) f.insert(f.end(), c.begin(), c.end());
         return f;
       }(),
       "No image data in PNG file"},
      // A small file that claims 10^10 pixels is refused before anything is allocated.
      {"100000 x 100000", PngFile(Ihdr(100000, 100000, 8, 2), {}, Bytes{0}),
       "Image too large: 100000 x 100000 pixels (limit 268435456)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadSomethingFirst();
    EXPECT_EQ(LoadPngBytes(c.file), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(Window().ImageLoaded);
    EXPECT_EQ(Window().Width, 2);
    EXPECT_EQ(Window().NumColors, 256u);
  }
  // Ancillary chunks, known or not, are passed over.
  EXPECT_EQ(
      LoadPngBytes(PngFile(Ihdr(1, 1, 8, 2), {Chunk("gAMA", {0, 1, 2, 3}), Chunk("zzZz", Bytes(5000, 1))}, pixels)), 1);
  EXPECT_EQ(Picture().Pixels, (Bytes{9, 9, 9}));
}

// "8-bit Bitmap": true-color rows go through the color cube from the top down, the
// interlaced file once its passes are all in.
TEST_F(PngReadTest, EightBitBitmapReducesThroughTheCubeFromTheTop) {
  const std::string plain = CorpusPath("pngsuite/basn2c08.png");
  const std::string interlaced = CorpusPath("pngsuite/basi2c08.png");
  if (plain.empty() || interlaced.empty()) GTEST_SKIP() << "the PNG suite is missing";
  ASSERT_EQ(LoadPng(plain), 1);
  const Bytes bgr = RawPixels();
  const LONG width = Window().Width;
  ColorCube cube;
  ASSERT_TRUE(cube.Start(width));
  Bytes expected(bgr.size() / 3);
  for (LONG y = 0; y < Window().Height; ++y) cube.ConvertRow(expected.data() + y * width, bgr.data() + y * width * 3);
  cube.End();

  Window().Read8Bit = 1;
  for (const std::string& path : {plain, interlaced}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(LoadPng(path), 1);
    EXPECT_TRUE(Window().Is8Bit);
    EXPECT_EQ(Window().NumColors, 256u);
    EXPECT_EQ(RawPixels(), expected);
  }
}

TEST_F(PngReadTest, ACancelledLoadLeavesNoImage) {
  for (const char* at : {"1/1  40%", "1/1   0%"}) {
    SCOPED_TRACE(at);
    LoadSomethingFirst();
    WriteFileBytes(TempPath("big.png"), PngFile(Ihdr(300, 200, 8, 2), {}, Rows(300, 200, 3, Noise)));
    Headless().When([this, at] { return Caption().find(at) != std::string::npos; },
                    [this] {
                      Headless().QueueMessageBoxAnswer(IDYES);
                      PostMessage(Hwnd(), WM_COMMAND, CM_CANCEL, 0);
                    });
    EXPECT_EQ(Window().OpenNamedFile(TempPath("big.png").c_str()), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Are you sure you want to cancel ?"});
    EXPECT_FALSE(Window().ImageLoaded);
    EXPECT_EQ(Window().Bits, nullptr);
    EXPECT_EQ(Window().Operation.Code(), 0);
  }
}

}  // namespace
