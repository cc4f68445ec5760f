// Writing bitmap files: the bits chosen, the header fields, packed rows, and round
// trips through the reader in both forms.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "app/longops.h"
#include "formats/bmp/bmp.h"
#include "image/imagerecord.h"
#include "tests/formats/bmp_testfiles.h"
#include "tests/support/fixture.h"

using namespace bmptest;

namespace {

// Places an image in the window, writes it through RunWriter and checks the file with ParseBmp,
// which shares no code with the program's own reader. Several tests then load the file again with
// RunReader and compare pixels and colors with copies taken earlier. Write14Bmps steers how many
// bits the writer chooses, so tests that depend on it set it before writing. WriteAndParse uses
// the same out.bmp unless given another name, so a later read sees the latest write.
class BmpWriteTest : public ProgramTest {
 protected:
  // An image of width x height with pixels below `colors` (8-bit), or random 24-bit
  // pixels when colors is 0.
  void Place(LONG width, LONG height, int colors, unsigned seed = 5) {
    // A fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::vector<BYTE> pixels(static_cast<std::size_t>(width * height * (colors ? 1 : 3)));
    // The remainder keeps every index inside the color table, which lets the writer pack to the
    // depth that the color count suggests.
    for (BYTE& p : pixels) p = static_cast<BYTE>(colors ? random() % colors : random() % 256);
    if (colors)
      PlaceImage(width, height, 8, pixels, DistinctColors(colors));
    else
      PlaceImage(width, height, 24, pixels);
  }
  ParsedBmp WriteAndParse(int form, const std::string& name = "out.bmp") {
    const std::string path = TempPath(name);
    // EXPECT is used because the ASSERT macros return without a value and so can't stand in a
    // function that returns a ParsedBmp.
    EXPECT_EQ(RunWriter(Window(), form == BmpOs2Form ? FormatOs2Bmp : FormatWindowsBmp, path), 1);
    const std::vector<BYTE> bytes = ReadFileBytes(path);
    ParsedBmp p = ParseBmp(bytes);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.bfSize, bytes.size());
    return p;
  }
};

struct RoundTrip {
  int colors;  // 0: a 24-bit image
  bool write14;
  int form;
  int bits;  // expected in the file
};

TEST_F(BmpWriteTest, RoundTripsGiveBackThePixelsInEveryDepthAndForm) {
  // With write14 set, 2 colors take 1 bit, 3 to 16 take 4 and more take 8. Without it an image
  // with a color table takes 8 bits, and 24-bit images are the same either way.
  const RoundTrip cases[] = {
      {2, true, BmpWindowsForm, 1},    {2, false, BmpWindowsForm, 8}, {2, true, BmpOs2Form, 1},
      {2, false, BmpOs2Form, 8},       {16, true, BmpWindowsForm, 4}, {16, false, BmpWindowsForm, 8},
      {16, true, BmpOs2Form, 4},       {16, false, BmpOs2Form, 8},    {5, true, BmpWindowsForm, 4},
      {3, true, BmpOs2Form, 4},        {17, true, BmpWindowsForm, 8}, {200, true, BmpOs2Form, 8},
      {256, false, BmpWindowsForm, 8}, {0, true, BmpWindowsForm, 24}, {0, false, BmpWindowsForm, 24},
      {0, true, BmpOs2Form, 24},       {0, false, BmpOs2Form, 24},
  };
  for (const RoundTrip& c : cases) {
    // These widths leave the last byte partly filled when packed. At 1 bit the rows take 4, 4 and
    // 8 bytes, at 4 bits 4, 8 and 20.
    for (LONG width : {1, 9, 33}) {
      SCOPED_TRACE(::testing::Message() << c.colors << " colors, write14 " << c.write14 << ", form " << c.form
                                        << ", width " << width);
      Place(width, 7, c.colors, static_cast<unsigned>(width));
      Window().Write14Bmps = c.write14;
      // Pixels and colors are copied now because the window's image is discarded before the file
      // is read back.
      const std::vector<BYTE> pixels = RecordPixels(Window());
      const std::vector<RGBQUAD> colors(Window().ColorTable, Window().ColorTable + c.colors);
      const ParsedBmp p = WriteAndParse(c.form);
      EXPECT_EQ(p.bits, c.bits);
      EXPECT_EQ(p.headerSize, c.form == BmpOs2Form ? 12u : 40u);
      EXPECT_EQ(p.width, width);
      EXPECT_EQ(p.height, 7);
      EXPECT_EQ(p.planes, 1);
      // The table holds just the colors in use: 5 colors at 4 bits give 5 entries, not 16.
      EXPECT_EQ(p.colors.size(), static_cast<std::size_t>(c.colors));
      EXPECT_EQ(p.rowData.size(), static_cast<std::size_t>(DibRowBytes(width, c.bits) * 7));

      // Without this, a reader that did nothing could pass on the image still in the window.
      Window().DiscardImage();
      // The Windows format is named for OS/2 files too, so the reader has to tell the forms apart
      // by the header.
      ASSERT_EQ(RunReader(Window(), FormatWindowsBmp, TempPath("out.bmp")), 1);
      EXPECT_EQ(RecordPixels(Window()), pixels);
      for (int i = 0; i < c.colors; ++i) {
        EXPECT_EQ(Window().ColorTable[i].rgbRed, colors[i].rgbRed);
        EXPECT_EQ(Window().ColorTable[i].rgbGreen, colors[i].rgbGreen);
        EXPECT_EQ(Window().ColorTable[i].rgbBlue, colors[i].rgbBlue);
      }
      EXPECT_EQ(Window().NumColors, static_cast<DWORD>(c.colors));
    }
  }
}

TEST_F(BmpWriteTest, FiveColorsTakeFourBitsAndTheTableRightBeforeTheRows) {
  Place(6, 3, 5);
  Window().Write14Bmps = 1;
  const ParsedBmp win = WriteAndParse(BmpWindowsForm);
  EXPECT_EQ(win.bits, 4);
  EXPECT_EQ(win.bfOffBits, 74u);  // 14 + 40 + 5 x 4
  EXPECT_EQ(win.clrUsed, 5u);
  EXPECT_EQ(win.clrImportant, 5u);
  // Six 4-bit pixels are 24 bits, padded to 4 bytes a row, for three rows.
  EXPECT_EQ(win.sizeImage, 4u * 3);
  EXPECT_EQ(win.compression, 0u);
  const ParsedBmp os2 = WriteAndParse(BmpOs2Form);
  EXPECT_EQ(os2.bits, 4);
  EXPECT_EQ(os2.bfOffBits, 41u);  // 14 + 12 + 5 x 3
  EXPECT_EQ(os2.bfSize, 41u + 12);
}

TEST_F(BmpWriteTest, SixteenColorsInTheOs2FormWithoutTheOptionTakeEightBits) {
  Place(5, 2, 16);
  Window().Write14Bmps = 0;
  const ParsedBmp p = WriteAndParse(BmpOs2Form);
  // Sixteen colors would fit 4 bits; the option being off keeps them at 8, yet the table still has
  // 16 entries of 3 bytes.
  EXPECT_EQ(p.bits, 8);
  EXPECT_EQ(p.bfOffBits, 14u + 12 + 48);
  EXPECT_EQ(p.colors.size(), 16u);
}

TEST_F(BmpWriteTest, PackedRowsHoldTheLeftmostPixelInTheHighBits) {
  Window().Write14Bmps = 1;
  PlaceImage(9, 1, 8, {1, 0, 1, 1, 0, 0, 1, 0, 1}, DistinctColors(2));
  ParsedBmp p = WriteAndParse(BmpWindowsForm);
  ASSERT_EQ(p.bits, 1);
  // The first eight pixels read 10110010, which is 0xB2. The ninth stands alone in the top bit of
  // the next byte, 0x80, and two bytes of padding follow.
  EXPECT_EQ(p.rowData, (std::vector<BYTE>{0xB2, 0x80, 0, 0}));
  PlaceImage(5, 1, 8, {1, 2, 3, 4, 5}, DistinctColors(6));
  p = WriteAndParse(BmpWindowsForm);
  ASSERT_EQ(p.bits, 4);
  // Two indexes share a byte. The fifth has no partner, so its low half is 0, and one byte of
  // padding completes the row.
  EXPECT_EQ(p.rowData, (std::vector<BYTE>{0x12, 0x34, 0x50, 0}));
}

TEST_F(BmpWriteTest, FewerBitsOnlyWhenEveryPixelFitsThem) {
  // A pixel naming an entry beyond the table (a damaged image) must not change by
  // being packed: the file takes the fewest bits that still hold every pixel.
  struct Case {
    std::vector<BYTE> pixels;
    int colors, bits;
  };
  // The highest pixel can outweigh the color count: with 2 colors, pixel 5 or 15 needs 4 bits, and
  // with 16 colors, pixel 20 needs 8.
  const Case cases[] = {{{0, 1, 1}, 2, 1}, {{0, 1, 5}, 2, 4}, {{0, 1, 15}, 2, 4}, {{0, 1, 20}, 16, 8}};
  Window().Write14Bmps = 1;
  for (const Case& c : cases) {
    PlaceImage(3, 1, 8, c.pixels, DistinctColors(c.colors));
    EXPECT_EQ(WriteAndParse(BmpWindowsForm).bits, c.bits) << c.colors << " colors, pixel " << int(c.pixels[2]);
    Window().DiscardImage();
    ASSERT_EQ(RunReader(Window(), FormatWindowsBmp, TempPath("out.bmp")), 1);
    EXPECT_EQ(RecordPixels(Window()), c.pixels);
  }
}

TEST_F(BmpWriteTest, TheRecordIsNotChanged) {
  Place(9, 4, 5);
  Window().Write14Bmps = 1;
  TImageWindow& w = Window();
  const BITMAPINFOHEADER header = w.DibHeader;
  const std::vector<BYTE> bits(w.Bits, w.Bits + w.ImageSize);
  // All 256 entries are kept, not just the five in use, so a change to the rest of the table shows
  // as well.
  const std::vector<RGBQUAD> table(w.ColorTable, w.ColorTable + 256);
  // Five colors are packed to 4 bits here, so the writer must build its rows somewhere other than
  // in Bits.
  WriteAndParse(BmpWindowsForm);
  WriteAndParse(BmpOs2Form);
  EXPECT_EQ(std::memcmp(&header, &w.DibHeader, sizeof header), 0);
  EXPECT_EQ(std::vector<BYTE>(w.Bits, w.Bits + w.ImageSize), bits);
  EXPECT_EQ(std::memcmp(table.data(), w.ColorTable, sizeof w.ColorTable), 0);
  EXPECT_EQ(w.NumColors, 5u);
}

TEST_F(BmpWriteTest, AFileReadBackDescribesItselfWhenWrittenAgain) {
  // A 24-bit file with a color table before its rows, an odd biSizeImage and its
  // own resolution: written again, the header matches the rows that follow it.
  BmpLayout s;
  s.bits = 24;
  s.width = 3;
  s.height = -2;
  s.colors = DistinctColors(256);
  s.clrUsed = 256;
  s.pixels = std::vector<BYTE>(18, 77);
  std::vector<BYTE> file = MakeBmp(s);
  // This is the low byte of the field. The true size is 2 rows of 12 bytes, 24, and the file now
  // claims 255.
  file[34] = 0xFF;  // biSizeImage
  WriteFileBytes(TempPath("in.bmp"), file);
  ASSERT_EQ(RunReader(Window(), FormatWindowsBmp, TempPath("in.bmp")), 1);
  Window().ImageLoaded = 1;
  EXPECT_EQ(Window().DibHeader.biClrUsed, 0u);
  const ParsedBmp p = WriteAndParse(BmpWindowsForm);
  EXPECT_EQ(p.bits, 24);
  // The file stored its rows top-down with height -2; written again, they go bottom-up under a
  // positive height.
  EXPECT_EQ(p.height, 2);
  EXPECT_EQ(p.clrUsed, 0u);
  // 14 + 40, so the 256 table entries are gone; in the input they put the rows at 1078.
  EXPECT_EQ(p.bfOffBits, 54u);
  EXPECT_EQ(p.sizeImage, 2u * 12);
  EXPECT_EQ(ReadFileBytes(TempPath("out.bmp"))[38], 2835 & 0xFF);  // biXPelsPerMeter carried along
}

TEST_F(BmpWriteTest, TheOs2FormRefusesSizesItCannotHold) {
  // The 12-byte header holds the width in 16 bits, at most 65535, so 70000 would be cut to 4464.
  PlaceImage(70000, 1, 8, std::vector<BYTE>(70000, 0), DistinctColors(2));
  const std::string path = TempPath("wide.bmp");
  EXPECT_EQ(RunWriter(Window(), FormatOs2Bmp, path), 0);
  ASSERT_FALSE(Headless().MessageBoxes().empty());
  // The text ends after the path, with no system reason, since the refusal comes from the size and
  // not from a failed write.
  EXPECT_EQ(Headless().MessageBoxes().back().text, "Write error on: '" + path + "'.");
  EXPECT_FALSE(FileExists(path));
  // The same image and path succeed in the Windows form, whose width field has 32 bits.
  EXPECT_EQ(RunWriter(Window(), FormatWindowsBmp, path), 1);
}

}  // namespace
