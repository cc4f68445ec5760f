// Installing a new picture into the image record, and the soundness check the
// writers run first.
#include <cstring>

#include "image/imagerecord.h"
#include "tests/support/fixture.h"

namespace {

class ImageRecordTest : public ProgramTest {
 protected:
  BITMAPINFOHEADER Header(LONG width, LONG height, WORD bits, WORD colors) {
    BITMAPINFOHEADER h;
    InitDibHeader(h, width, height, bits, colors);
    return h;
  }
  BYTE* Block(LONG width, LONG height, int bits) {
    LONG rowBytes = 0;
    DWORD size = 0;
    EXPECT_TRUE(ImageSizeFor(width, height, bits, rowBytes, size));
    return AllocImageBits(size);
  }
};

TEST_F(ImageRecordTest, InstallSetsEveryDerivedField) {
  struct Case {
    LONG width, height;
    WORD bits;
    DWORD colors;
    LONG rowBytes;
    DWORD numColors;
  };
  const Case cases[] = {
      {1, 1, 8, 2, 4, 2},       {3, 2, 24, 0, 12, 0},   {4, 5, 24, 7, 12, 0},  // colors ignored at 24 bits
      {641, 3, 24, 0, 1924, 0}, {5, 1, 8, 256, 8, 256}, {300, 300, 24, 0, 900, 0},
  };
  RGBQUAD table[256];
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{static_cast<BYTE>(i), 1, 2, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
    TImageWindow& w = Window();
    BYTE* bits = Block(c.width, c.height, c.bits);
    InstallImage(w, Header(c.width, c.height, c.bits, static_cast<WORD>(c.colors)), table, c.colors, bits);
    EXPECT_EQ(w.Bits, bits);
    EXPECT_EQ(w.Width, c.width);
    EXPECT_EQ(w.Height, c.height);
    EXPECT_EQ(w.RowBytes, c.rowBytes);
    EXPECT_EQ(w.ImageSize, static_cast<DWORD>(c.rowBytes * c.height));
    EXPECT_EQ(w.Is8Bit, c.bits == 8);
    EXPECT_EQ(w.NumColors, c.numColors);
    EXPECT_EQ(w.ColorTableSize, 4 * c.numColors);
    EXPECT_EQ(w.DibHeader.biBitCount, c.bits);
    EXPECT_EQ(w.ImageLoaded, 0);  // the caller's to set
  }
  // The last install freed the blocks before it; the record's own block goes with
  // the window (AddressSanitizer reports a leak or a double free otherwise).
}

TEST_F(ImageRecordTest, AnEightBitInstallTakesTheWholeTableAndUpdatesThePalette) {
  TImageWindow& w = Window();
  RGBQUAD table[256]{};
  table[0] = RGBQUAD{10, 20, 30, 0};
  table[1] = RGBQUAD{40, 50, 60, 0};
  table[200] = RGBQUAD{1, 2, 3, 0};  // beyond the colors in use, still copied
  InstallImage(w, Header(2, 2, 8, 2), table, 2, Block(2, 2, 8));
  EXPECT_EQ(std::memcmp(w.ColorTable, table, sizeof table), 0);
  ASSERT_NE(w.LogPalette, nullptr);
  EXPECT_EQ(w.LogPalette->palPalEntry[1].peRed, 60);
  EXPECT_EQ(w.LogPalette->palPalEntry[200].peRed, 0);  // the palette holds only the colors in use

  // The record's own table may be handed in; a 24-bit install leaves it alone.
  InstallImage(w, Header(2, 2, 8, 2), w.ColorTable, 2, Block(2, 2, 8));
  EXPECT_EQ(std::memcmp(w.ColorTable, table, sizeof table), 0);
  RGBQUAD other[256]{};
  InstallImage(w, Header(2, 2, 24, 0), other, 0, Block(2, 2, 24));
  EXPECT_EQ(std::memcmp(w.ColorTable, table, sizeof table), 0);
}

TEST_F(ImageRecordTest, InstallKeepsTheHeaderAsGiven) {
  BITMAPINFOHEADER h = Header(3, 2, 8, 16);
  h.biXPelsPerMeter = 2835;
  h.biClrImportant = 5;
  RGBQUAD table[256]{};
  InstallImage(Window(), h, table, 12, Block(3, 2, 8));
  EXPECT_EQ(std::memcmp(&Window().DibHeader, &h, sizeof h), 0);
  EXPECT_EQ(Window().NumColors, 12u);  // the colors in use need not be biClrUsed
}

TEST_F(ImageRecordTest, SoundnessNamesEveryWayARecordCanBeBroken) {
  struct Case {
    const char* name;
    void (*breakIt)(TImageWindow&);
    bool sound;
  };
  const Case cases[] = {
      {"as placed", [](TImageWindow&) {}, true},
      {"not loaded", [](TImageWindow& w) { w.ImageLoaded = 0; }, false},
      {"no width", [](TImageWindow& w) { w.Width = 0; }, false},
      {"negative height", [](TImageWindow& w) { w.Height = -3; }, false},
      {"rows too short", [](TImageWindow& w) { w.RowBytes -= 4; }, false},
      {"rows too long", [](TImageWindow& w) { w.RowBytes += 4; }, false},
      {"block too small", [](TImageWindow& w) { w.ImageSize -= 1; }, false},
      {"too many colors", [](TImageWindow& w) { w.NumColors = 257; }, false},
      {"taken for 24 bits", [](TImageWindow& w) { w.Is8Bit = 0; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceImage(5, 3, 8, std::vector<BYTE>(15, 1), {{0, 0, 0, 0}, {255, 255, 255, 0}});
    c.breakIt(Window());
    EXPECT_EQ(ImageRecordSound(Window()), c.sound);
    Window().ImageLoaded = 1;
    Window().DiscardImage();
  }
  // No block at all.
  EXPECT_FALSE(ImageRecordSound(Window()));
}

TEST_F(ImageRecordTest, TheSaveCheckShowsItsMessageOnlyForAnUnsoundRecord) {
  PlaceImage(2, 2, 24, std::vector<BYTE>(12, 9));
  EXPECT_TRUE(CheckImageForSave(Window(), Window().Report()));
  EXPECT_TRUE(Headless().MessageBoxes().empty());
  Window().DiscardImage();
  EXPECT_FALSE(CheckImageForSave(Window(), Window().Report()));
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text, UnsoundImageText);
}

}  // namespace

namespace {

// Sizes at and past what 32 bits hold, with no overflow on the way (UBSan watches).
TEST(ImageSizeFor, RefusesWhatCannotBeFormed) {
  struct Case {
    LONG width, height, bits;
    bool formed;
    LONG rowBytes;
  };
  const Case cases[] = {
      {1, 1, 24, true, 4},
      {0x7FFFFFFF, 0x7FFFFFFF, 24, false, 0},
      {0x7FFFFFFF, 1, 0x7FFFFFFF, false, 0},
      {0x20000000, 1, 8, true, 0x20000000},
      {0x20000000, 4, 8, false, 0},
      {0, 1, 8, false, 0},
      {1, -1, 8, false, 0},
  };
  for (const Case& c : cases) {
    LONG rowBytes = 0;
    DWORD size = 0;
    EXPECT_EQ(ImageSizeFor(c.width, c.height, c.bits, rowBytes, size), c.formed) << c.width << "x" << c.height;
    if (c.formed) {
      EXPECT_EQ(rowBytes, c.rowBytes);
    }
  }
}

}  // namespace
