// The GIF reader on hand-built files: the LZW decoder's cases, interlaced rows and
// the blocks around the image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gif_streams.h"
#include "gif_support.h"
#include "tests/support/fixture.h"

using namespace giftest;

namespace {

class GifDecodeTest : public ProgramTest {
 protected:
  // Writes the file and opens it by name, as the command line does.
  int Open(const Bytes& file) {
    const std::string path = TempPath("test.gif");
    WriteFileBytes(path, file);
    return Window().OpenNamedFile(path.c_str());
  }

  // A file with a global table of 4 colors holding one image.
  static Bytes OneImage(WORD width, WORD height, const ImageData& data, BYTE imageFlags = 0) {
    return GifFile()
        .Header()
        .Screen(width, height, 0x81, Palette(4))
        .Image(width, height, imageFlags, data)
        .Trailer()
        .Data();
  }

  static ImageData Codes(int codeSize, const std::vector<int>& codes, int blockSize = 255) {
    return ImageData{codeSize, CodeStream(codeSize).Codes(codes).Data(), blockSize};
  }

  std::vector<BYTE> Pixels() { return TopDownIndexes(Window()); }
};

TEST_F(GifDecodeTest, LeadingClearCodesDecodeLikeNone) {
  // 1, 2, then the string "1 2" (code 6) and 0.
  const std::vector<BYTE> expected = {1, 2, 1, 2, 0};
  for (int clears : {0, 1, 3}) {
    SCOPED_TRACE(clears);
    std::vector<int> codes(static_cast<std::size_t>(clears), 4);
    codes.insert(codes.end(), {1, 2, 6, 0, 5});
    ASSERT_TRUE(Open(OneImage(5, 1, Codes(2, codes))));
    EXPECT_EQ(Pixels(), expected);
    EXPECT_TRUE(Headless().MessageBoxes().empty());
  }
}

TEST_F(GifDecodeTest, CodeEqualToNextFreeRepeatsFirstByte) {
  // After 2 and 1 the next free code is 7: it stands for "1" followed by its own
  // first byte; 6 is "2 1".
  ASSERT_TRUE(Open(OneImage(6, 1, Codes(2, {4, 2, 1, 7, 6, 5}))));
  EXPECT_EQ(Pixels(), (std::vector<BYTE>{2, 1, 1, 1, 2, 1}));
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

TEST_F(GifDecodeTest, FullTableGoesOnWithTwelveBitCodesAndNoNewEntries) {
  // Single bytes only, until the table holds 4096 codes: entry 258 + k is the pair
  // (byte k, byte k + 1). Then old pairs, at 12 bits, without a clear code.
  CodeStream stream(8);
  std::vector<BYTE> expected;
  std::vector<BYTE> roots;
  for (int k = 0; stream.NextFree() < 4096 || roots.size() < 2; ++k) {
    const BYTE r = static_cast<BYTE>((k * 37 + k / 256) & 0xFF);
    roots.push_back(r);
    stream.Code(r);
  }
  ASSERT_EQ(stream.NextFree(), 4096);
  ASSERT_EQ(stream.Width(), 12);
  expected = roots;
  const int last = static_cast<int>(roots.size()) - 2;  // entry 4095's first byte
  for (int k : {5, last, 0}) {
    stream.Code(258 + k);
    expected.push_back(roots[static_cast<std::size_t>(k)]);
    expected.push_back(roots[static_cast<std::size_t>(k) + 1]);
  }
  stream.Code(9);
  expected.push_back(9);
  stream.Code(257);

  const WORD width = static_cast<WORD>(expected.size());
  const Bytes file =
      GifFile().Header().Screen(width, 1, 0xF7, Palette(256)).Image(width, 1, 0, {8, stream.Data()}).Trailer().Data();
  ASSERT_TRUE(Open(file));
  EXPECT_EQ(Pixels(), expected);
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

TEST_F(GifDecodeTest, InterlacedRowsLandInTheirPasses) {
  struct Case {
    WORD height;
    std::vector<int> pictureRowOfStreamRow;
  };
  const Case cases[] = {
      {16, {0, 8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15}},
      {1, {0}},
      {5, {0, 4, 2, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    // Stream row j holds the value j in both of its pixels.
    std::vector<int> codes;
    for (int j = 0; j < c.height; ++j) codes.insert(codes.end(), {j, j});
    codes.push_back(17);
    const Bytes file = GifFile()
                           .Header()
                           .Screen(2, c.height, 0x83, Palette(16))
                           .Image(2, c.height, 0x40, Codes(4, codes))
                           .Trailer()
                           .Data();
    ASSERT_TRUE(Open(file));
    std::vector<BYTE> expected(2u * c.height);
    for (int j = 0; j < c.height; ++j) {
      const std::size_t r = static_cast<std::size_t>(c.pictureRowOfStreamRow[static_cast<std::size_t>(j)]);
      expected[2 * r] = expected[2 * r + 1] = static_cast<BYTE>(j);
    }
    EXPECT_EQ(Pixels(), expected);
  }
}

TEST_F(GifDecodeTest, CodesSpanSubBlocksOfAnySize) {
  // Single-byte codes only, so that every code is one pixel, while the width grows up
  // to 12 bits; the data cut into sub-blocks of a few sizes, down to one byte.
  for (int codeSize : {2, 8}) {
    CodeStream stream(codeSize);
    std::vector<BYTE> expected;
    for (int k = 0; k < 4000; ++k) {
      const int r = (k * 7 + k / 5) & ((1 << codeSize) - 1);
      stream.Code(r);
      expected.push_back(static_cast<BYTE>(r));
    }
    stream.Code((1 << codeSize) + 1);
    for (int blockSize : {1, 2, 3, 7, 255}) {
      SCOPED_TRACE(testing::Message() << "code size " << codeSize << ", sub-blocks of " << blockSize);
      const Bytes file = GifFile()
                             .Header()
                             .Screen(100, 40, 0xF7, Palette(256))
                             .Image(100, 40, 0, {codeSize, stream.Data(), blockSize})
                             .Trailer()
                             .Data();
      ASSERT_TRUE(Open(file));
      EXPECT_EQ(Pixels(), expected);
      EXPECT_TRUE(Headless().MessageBoxes().empty());
    }
  }
}

TEST_F(GifDecodeTest, ExtensionsBeforeTheImageChangeNothing) {
  const ImageData data = Codes(2, {4, 1, 2, 3, 0, 5});
  const Bytes plain = OneImage(4, 1, data);
  ASSERT_TRUE(Open(plain));
  const std::vector<BYTE> plainPixels = Pixels();
  const std::string plainColors = ColorsHex(Window(), 4);

  Bytes application = {11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
  const Bytes file = GifFile()
                         .Header("89a")
                         .Screen(4, 1, 0x81, Palette(4))
                         .Raw({'!', 0xFF})
                         .Raw(application)
                         .Extension(0xF9, {4, 0, 0, 0})
                         .Extension(0xFE, Bytes(600, 'c'))
                         .Raw({'!', 0xFE, 0})  // a comment without any sub-block
                         .Image(4, 1, 0, data)
                         .Trailer()
                         .Data();
  ASSERT_TRUE(Open(file));
  EXPECT_EQ(Pixels(), plainPixels);
  EXPECT_EQ(ColorsHex(Window(), 4), plainColors);
  EXPECT_EQ(Window().NumColors, 4u);
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

TEST_F(GifDecodeTest, OnlyTheFirstOfTwoImagesIsRead) {
  const Bytes file = GifFile()
                         .Header()
                         .Screen(3, 1, 0x81, Palette(4))
                         .Image(3, 1, 0, Codes(2, {4, 1, 2, 3, 5}))
                         .Raw({'!', 0xF9, 4, 0, 0, 0, 0, 0})
                         .Image(5, 2, 0x82, Codes(3, {8, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 9}), Palette(8, 50))
                         .Trailer()
                         .Data();
  ASSERT_TRUE(Open(file));
  EXPECT_EQ(Window().Width, 3);
  EXPECT_EQ(Window().Height, 1);
  EXPECT_EQ(Pixels(), (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(Window().NumColors, 4u);
  EXPECT_EQ(ColorsHex(Window(), 4), "010203080f200f1c3d16295a");
}

TEST_F(GifDecodeTest, WithoutAnyColorTableTheEntriesAreAGrayRamp) {
  const std::vector<RGBQUAD> earlier = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}, {1, 2, 3, 0}};
  PlaceImage(1, 1, 8, {0}, earlier);
  // Size field 1 (4 colors) in the screen descriptor, no table anywhere.
  const Bytes file =
      GifFile().Header().Screen(2, 2, 0x01).Image(2, 2, 0, Codes(2, {4, 3, 2, 1, 0, 5})).Trailer().Data();
  ASSERT_TRUE(Open(file));
  EXPECT_EQ(Window().NumColors, 4u);
  EXPECT_EQ(Window().DibHeader.biClrUsed, 4u);
  // The earlier colors do not show: the ramp over the 4 colors, black after it.
  EXPECT_EQ(ColorsHex(Window(), 5), "000000555555aaaaaaffffff000000");
  EXPECT_EQ(Pixels(), (std::vector<BYTE>{3, 2, 1, 0}));
}

TEST_F(GifDecodeTest, ALocalTableReplacesTheGlobalOneWhole) {
  const std::vector<Rgb> global = Palette(256);
  const std::vector<Rgb> local = Palette(16, 100);
  const Bytes file = GifFile()
                         .Header()
                         .Screen(2, 1, 0xF7, global)
                         .Image(2, 1, 0x83, Codes(4, {16, 15, 0, 17}), local)
                         .Trailer()
                         .Data();
  ASSERT_TRUE(Open(file));
  EXPECT_EQ(Window().NumColors, 16u);
  EXPECT_EQ(Window().ColorTableSize, 64u);
  for (int i = 0; i < 256; ++i) {
    const Rgb want = i < 16 ? local[static_cast<std::size_t>(i)] : Rgb{0, 0, 0};
    const RGBQUAD& got = Window().ColorTable[i];
    ASSERT_EQ((std::vector<int>{got.rgbRed, got.rgbGreen, got.rgbBlue}), (std::vector<int>{want.r, want.g, want.b}))
        << "entry " << i;
  }
}

TEST_F(GifDecodeTest, WideCodeSizesKeepTheLowByteOfEachValue) {
  // Code size 9: values up to 511; 300 lands as 44.
  ASSERT_TRUE(Open(OneImage(3, 1, Codes(9, {512, 300, 5, 258, 513}))));
  EXPECT_EQ(Pixels(), (std::vector<BYTE>{44, 5, 2}));
}

TEST_F(GifDecodeTest, RecordAndHeaderDescribeTheImage) {
  ASSERT_TRUE(Open(OneImage(5, 3, Codes(2, {4, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 5}))));
  const TImageWindow& w = Window();
  EXPECT_EQ(w.Width, 5);
  EXPECT_EQ(w.Height, 3);
  EXPECT_EQ(w.RowBytes, 8);
  EXPECT_EQ(w.ImageSize, 24u);
  EXPECT_EQ(w.Is8Bit, 1);
  EXPECT_EQ(w.DibHeader.biSize, 40u);
  EXPECT_EQ(w.DibHeader.biWidth, 5);
  EXPECT_EQ(w.DibHeader.biHeight, 3);
  EXPECT_EQ(w.DibHeader.biBitCount, 8);
  EXPECT_EQ(w.DibHeader.biClrUsed, 4u);
  EXPECT_EQ(w.DibHeader.biClrImportant, 4u);
  // Bottom-up rows, the padding cleared.
  const std::vector<BYTE> bits(w.Bits, w.Bits + w.ImageSize);
  EXPECT_EQ(bits, (std::vector<BYTE>{3, 3, 3, 3, 3, 0, 0, 0, 2, 2, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0}));
}

}  // namespace
