// Bitmap files in the forms other programs write today, made byte by byte: V4, V5
// and OS/2 2.x headers, 16- and 32-bit pixels with default layouts or bit fields,
// run-length data, top-down rows in each, the quantizing read of 16- and 32-bit
// files, and what stays refused.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "app/messages.h"
#include "tests/formats/bmp_fixture.h"
#include "tests/formats/bmp_testfiles.h"

using namespace bmptest;

namespace {

using BmpFormsTest = BmpFileTest;

// --- Headers ---

// The same 8-bit picture (3 x 2, four colors) behind every header size the reader
// knows: each loads as the 40-byte form does.
TEST_F(BmpFormsTest, EveryHeaderSizeLoadsTheSamePicture) {
  const std::vector<RGBQUAD> colors = DistinctColors(4);
  // The fourth byte of each row is padding. The file's first row, 3 2 1, is therefore the lower
  // one in the list below.
  const std::vector<BYTE> rows = {3, 2, 1, 0, 0, 0, 0, 0};  // bottom row first, padded to 4
  const std::vector<BYTE> pictureTopDown = {0, 0, 0, 3, 2, 1};
  struct Case {
    DWORD headerSize;
    DWORD clrUsed;
  };
  // 16 bytes end before the color count: the table then has 2^8 entries.
  for (const Case c : {Case{40, 4}, Case{16, 0}, Case{52, 4}, Case{56, 4}, Case{64, 4}, Case{108, 4}, Case{124, 4}}) {
    SCOPED_TRACE(c.headerSize);
    BmpParts p;
    p.headerSize = c.headerSize;
    p.width = 3;
    p.height = 2;
    p.clrUsed = c.clrUsed;
    std::vector<RGBQUAD> table = colors;
    // The filler entries bring the table to the 256 colors that 8 bits imply. The pixels use the
    // first four, so the picture is the same as in the other cases.
    if (c.clrUsed == 0) table.resize(256, RGBQUAD{9, 9, 9, 0});
    p.afterHeader = ColorBytes(table, 4);
    p.data = rows;
    // The log outlives a read, so without this the boxes of an earlier case would be counted in
    // the next.
    Headless().ClearLogs();
    ASSERT_EQ(Read(Put("header.bmp", MakeBmpFromParts(p))), 1);
    const TImageWindow& w = Window();
    EXPECT_TRUE(Texts("Error").empty());
    EXPECT_EQ(w.Is8Bit, 1);
    EXPECT_EQ(w.Width, 3);
    EXPECT_EQ(w.Height, 2);
    EXPECT_EQ(w.NumColors, c.clrUsed == 0 ? 256u : 4u);
    // The record's header has the 40-byte form whatever the size of the header in the file.
    EXPECT_EQ(w.DibHeader.biSize, 40u);
    EXPECT_EQ(RecordPixels(w), pictureTopDown);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w.ColorTable[i].rgbGreen, colors[i].rgbGreen);
  }
}

// Reading the header's size before the rest lets a file smaller than a 40-byte
// header (a 1 x 1 OS/2 picture) load.
TEST_F(BmpFormsTest, AnOs2FileSmallerThanAWindowsHeaderLoads) {
  BmpParts p;
  p.headerSize = 12;
  p.bits = 1;
  // An OS/2 1.x table has 3 bytes per color, blue first. The file has 14 + 12 + 6 + 4 = 36 bytes,
  // less than the 54 of the file header and a 40-byte header together.
  p.afterHeader = ColorBytes({RGBQUAD{0, 0, 0, 0}, RGBQUAD{10, 20, 30, 0}}, 3);
  // The leftmost pixel is the top bit of the byte, so 0x80 is index 1. The other three bytes pad
  // the row to 4.
  p.data = {0x80, 0, 0, 0};
  const std::vector<BYTE> file = MakeBmpFromParts(p);
  ASSERT_LT(file.size(), 54u);
  ASSERT_EQ(Read(Put("tiny.bmp", file)), 1);
  EXPECT_EQ(Window().Width, 1);
  EXPECT_EQ(Window().NumColors, 2u);
  // Red 30, green 20 and blue 10 are 0x1E, 0x14 and 0x0A, with red in the high byte. A table read
  // with 4 bytes per color would give another value.
  EXPECT_EQ(RecordRgb(Window(), 0, 0), 0x1E140Au);
}

// --- 16 and 32 bits ---

struct TrueColorCase {
  const char* name;
  DWORD headerSize;
  WORD bits;
  DWORD compression;
  std::vector<DWORD> headerMasks;  // red, green, blue[, alpha] in the header
  std::vector<DWORD> maskWords;    // after the header
  std::vector<DWORD> pixels;       // 3 x 2, top-down
  // A channel of n bits is widened to the nearest of 0 to 255, as (v x 255 + max / 2) / max with
  // max = 2^n - 1. The value 1 becomes 8 from 5 bits, 4 from 6 bits and 17 from 4 bits; 512 of 10
  // bits becomes 128.
  std::vector<BYTE> expected;      // blue, green, red per pixel, top-down
};

const std::vector<TrueColorCase>& TrueColorCases() {
  // Built once, at the first call, and kept until the program ends, so the returned reference
  // stays valid. As an example of the masks, 0x12345678 in the unusual order has red 0x56, green
  // 0x12 and blue 0x34, and is expected as 0x34, 0x12, 0x56.
  static const std::vector<TrueColorCase> cases = {
      {"16 bits, default 5-5-5: the top bit is not used",
       40,
       16,
       BI_RGB,
       {},
       {},
       {0x7FFF, 0x8000, 0x7C00, 0x03E0, 0x001F, 0x8421},
       {255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 8, 8, 8}},
      {"16 bits, 5-6-5 words after the header",
       40,
       16,
       BI_BITFIELDS,
       {},
       {0xF800, 0x07E0, 0x001F},
       {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0821, 0x0000},
       {255, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 8, 4, 8, 0, 0, 0}},
      {"16 bits, 4-4-4-4 in a V5 header",
       124,
       16,
       BI_BITFIELDS,
       {0x0F00, 0x00F0, 0x000F, 0xF000},
       {},
       {0x0F00, 0xF0F0, 0x000F, 0x0123, 0xFFFF, 0x0000},
       {0, 0, 255, 0, 255, 0, 255, 0, 0, 51, 34, 17, 255, 255, 255, 0, 0, 0}},
      {"16 bits, 5-5-5 in a 56-byte header",
       56,
       16,
       BI_BITFIELDS,
       {0x7C00, 0x03E0, 0x001F, 0},
       {},
       {0x7FFF, 0, 0x7C00, 0x03E0, 0x001F, 0x0C63},
       {255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 25, 25, 25}},
      {"32 bits, default 8-8-8: the fourth byte is not used",
       40,
       32,
       BI_RGB,
       {},
       {},
       {0xFF123456, 0x00FFFFFF, 0x80000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
       {0x56, 0x34, 0x12, 255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0}},
      {"32 bits, default layout in a V5 header whose masks do not count",
       124,
       32,
       BI_RGB,
       {0xFF, 0xFF00, 0xFF0000, 0},
       {},
       {0x00123456, 0x00FFFFFF, 0, 0x00FF0000, 0x0000FF00, 0x000000FF},
       {0x56, 0x34, 0x12, 255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0}},
      {"32 bits, channels in an unusual order after the header",
       40,
       32,
       BI_BITFIELDS,
       {},
       {0x0000FF00, 0xFF000000, 0x00FF0000},
       {0x12345678, 0xFF000000, 0x0000FF00, 0x00FF0000, 0x000000FF, 0xFFFFFFFF},
       {0x34, 0x12, 0x56, 0, 255, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 255, 255}},
      {"32 bits, alpha bit fields: four words after the header",
       40,
       32,
       BI_ALPHABITFIELDS,
       {},
       {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
       {0xFF102030, 0x00102030, 0x00FFFFFF, 0x7F000000, 0, 0x00808080},
       {0x30, 0x20, 0x10, 0x30, 0x20, 0x10, 255, 255, 255, 0, 0, 0, 0, 0, 0, 128, 128, 128}},
      {"32 bits, 10-10-10 in a 52-byte header",
       52,
       32,
       BI_BITFIELDS,
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       {},
       {0x3FFFFFFF, 0, 0x3FF00000, 0x000FFC00, 0x000003FF, 0x20080200},
       {255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 128, 128, 128}},
      {"32 bits, 8-8-8-8 in a V4 header",
       108,
       32,
       BI_BITFIELDS,
       {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
       {},
       {0x80102030, 0, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFFFFFFFF},
       {0x30, 0x20, 0x10, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}},
  };
  return cases;
}

// The signed height goes both into the header and to PackPixels, so the order of the rows agrees
// with what the header says. The case's pixels can then stay top-down for either sign.
std::vector<BYTE> MakeTrueColorFile(const TrueColorCase& c, LONG height) {
  BmpParts p;
  p.headerSize = c.headerSize;
  p.bits = c.bits;
  p.compression = c.compression;
  p.width = 3;
  p.height = height;
  for (std::size_t i = 0; i < c.headerMasks.size(); ++i) p.masks[i] = c.headerMasks[i];
  // Each mask becomes four bytes between the header and the pixels. A case gives its masks either
  // here or in the header, and a BI_RGB case needs neither.
  for (DWORD m : c.maskWords) {
    const std::vector<BYTE> w = Words({m});
    p.afterHeader.insert(p.afterHeader.end(), w.begin(), w.end());
  }
  p.data = PackPixels(c.pixels, 3, height, c.bits);
  return MakeBmpFromParts(p);
}

TEST_F(BmpFormsTest, SixteenAndThirtyTwoBitFilesBecomeTrueColorImages) {
  // The quantizing read would turn these files into 8-bit pictures, so it must be off.
  Window().Read8Bit = 0;
  for (const TrueColorCase& c : TrueColorCases()) {
    for (LONG height : {2, -2}) {
      SCOPED_TRACE(std::string(c.name) + (height < 0 ? ", top-down" : ""));
      Headless().ClearLogs();
      ASSERT_EQ(Read(Put("true.bmp", MakeTrueColorFile(c, height))), 1);
      const TImageWindow& w = Window();
      EXPECT_TRUE(Texts("Error").empty());
      EXPECT_EQ(w.Is8Bit, 0);
      EXPECT_EQ(w.NumColors, 0u);
      EXPECT_EQ(w.DibHeader.biBitCount, 24);
      EXPECT_EQ(w.DibHeader.biCompression, BI_RGB);
      // Positive for both signs of the file's height, since the record keeps its rows bottom-up.
      EXPECT_EQ(w.DibHeader.biHeight, 2);
      // Three pixels of 3 bytes make 9, rounded up to 12.
      EXPECT_EQ(w.RowBytes, 12);
      EXPECT_EQ(RecordPixels(w), c.expected);
      // The row padding is cleared.
      for (LONG y = 0; y < 2; ++y)
        for (LONG i = 9; i < 12; ++i) EXPECT_EQ(w.Bits[y * w.RowBytes + i], 0);
    }
  }
}

// --- Quantizing ---

// With "8-bit Bitmap" on, 16- and 32-bit rows go through the cube exactly as the rows
// of the 24-bit file of the same picture do, in file order.
TEST_F(BmpFormsTest, SixteenAndThirtyTwoBitFilesGoThroughTheCubeLikeTwentyFourBitFiles) {
  Window().Read8Bit = 1;
  // An odd width gives the three depths different padding: 33 bytes become 36 at 24 bits, 22
  // become 24 at 16 bits, and 44 need none at 32 bits. A slip in the row length would shift the
  // later rows.
  const LONG width = 11, rows = 7;
  // The fixed seed makes the same picture in every run, so a failure can be repeated.
  std::mt19937 random(5);
  std::vector<DWORD> words555, words32;
  BmpLayout s;
  s.bits = 24;
  s.width = width;
  std::vector<BYTE> bgr, bgr555;
  for (LONG i = 0; i < width * rows; ++i) {
    const BYTE r = static_cast<BYTE>(random()), g = static_cast<BYTE>(random()), b = static_cast<BYTE>(random());
    bgr.insert(bgr.end(), {b, g, r});
    // Blue lies in bits 16 to 23, red in 8 to 15 and green in 0 to 7, matching the masks set
    // further down. The top byte 0xAB is under the alpha mask and must not change the colors.
    words32.push_back(0xAB000000u | (static_cast<DWORD>(b) << 16) | (static_cast<DWORD>(r) << 8) | g);
    // 5-bit values 0, 1, 2 ... widen to (v x 255 + 15) / 31.
    const DWORD r5 = r >> 3, g5 = g >> 3, b5 = b >> 3;
    words555.push_back((r5 << 10) | (g5 << 5) | b5);
    const auto wide = [](DWORD v) { return static_cast<BYTE>((v * 255 + 15) / 31); };
    // This 24-bit twin holds the values the reader should get by widening the 5-bit channels.
    // Comparing with `bgr` instead would fail, because the low three bits are lost.
    bgr555.insert(bgr555.end(), {wide(b5), wide(g5), wide(r5)});
  }
  // The 24-bit files are read again for each sign of the height, so both sides of a comparison
  // give their rows to the cube in the same order.
  for (LONG height : {rows, -rows}) {
    SCOPED_TRACE(height);
    s.height = height;
    s.pixels = bgr;
    ASSERT_EQ(Read(Put("24.bmp", MakeBmp(s))), 1);
    // The pixels are copied out at once, because the next read replaces the window's picture.
    const std::vector<BYTE> from24 = RecordPixels(Window());
    s.pixels = bgr555;
    ASSERT_EQ(Read(Put("24from555.bmp", MakeBmp(s))), 1);
    const std::vector<BYTE> from24of555 = RecordPixels(Window());

    BmpParts p;
    p.headerSize = 124;
    p.bits = 32;
    p.compression = BI_BITFIELDS;
    p.masks[0] = 0x0000FF00;
    p.masks[1] = 0x000000FF;
    p.masks[2] = 0x00FF0000;
    p.masks[3] = 0xFF000000;
    p.width = width;
    p.height = height;
    p.data = PackPixels(words32, width, height, 32);
    ASSERT_EQ(Read(Put("32.bmp", MakeBmpFromParts(p))), 1);
    EXPECT_EQ(Window().Is8Bit, 1);
    EXPECT_EQ(Window().NumColors, 256u);
    EXPECT_EQ(RecordPixels(Window()), from24);

    // The compression is left at its default and there are no masks, so the 16-bit words are taken
    // as 5-5-5.
    BmpParts q;
    q.bits = 16;
    q.width = width;
    q.height = height;
    q.data = PackPixels(words555, width, height, 16);
    ASSERT_EQ(Read(Put("16.bmp", MakeBmpFromParts(q))), 1);
    EXPECT_EQ(RecordPixels(Window()), from24of555);
  }
}

// --- Run-length data ---

// A 5 x 3 picture in RLE8 and RLE4: every escape once.
struct RleFile {
  WORD bits;
  DWORD compression;
  // In the RLE8 data 5, 1 is five pixels of index 1 and 0, 0 ends the row. Then 0, 3 announces
  // three literal pixels 2, 3, 4, with a zero byte to make their number even; 2, 5 completes that
  // row. After 1, 1 the end mark 0, 1 leaves the rest of the last row at index 0.
  std::vector<BYTE> bottomUp;  // the data for rows stored bottom-up
  std::vector<BYTE> topDown;   // the same picture with the rows top-down
  std::vector<BYTE> picture;   // indexes, top-down
};

const RleFile Rle8File = {8,
                          BI_RLE8,
                          {5, 1, 0, 0, 0, 3, 2, 3, 4, 0, 2, 5, 0, 0, 1, 1, 0, 1},
                          {1, 1, 0, 0, 0, 3, 2, 3, 4, 0, 2, 5, 0, 0, 5, 1, 0, 1},
                          {1, 0, 0, 0, 0, 2, 3, 4, 5, 5, 1, 1, 1, 1, 1}};
// The same picture with two pixels to a byte, high half first. The three literal pixels are 0x23
// and 0x40, already an even number of bytes, so no zero byte follows.
const RleFile Rle4File = {4,
                          BI_RLE4,
                          {5, 0x11, 0, 0, 0, 3, 0x23, 0x40, 2, 0x55, 0, 0, 1, 0x10, 0, 1},
                          {1, 0x10, 0, 0, 0, 3, 0x23, 0x40, 2, 0x55, 0, 0, 5, 0x11, 0, 1},
                          {1, 0, 0, 0, 0, 2, 3, 4, 5, 5, 1, 1, 1, 1, 1}};

std::vector<BYTE> MakeRleFile(const RleFile& f, bool topDown, DWORD headerSize = 40,
                              std::size_t cutTo = std::string::npos) {
  BmpParts p;
  p.headerSize = headerSize;
  p.bits = f.bits;
  p.compression = f.compression;
  p.width = 5;
  p.height = topDown ? -3 : 3;
  p.clrUsed = 6;
  p.afterHeader = ColorBytes(DistinctColors(6), 4);
  p.data = topDown ? f.topDown : f.bottomUp;
  // The default `cutTo` is the largest size there is, so the data stays whole. A cut shortens the
  // run-length data and leaves the header and the color table as they are.
  if (cutTo < p.data.size()) p.data.resize(cutTo);
  return MakeBmpFromParts(p);
}

TEST_F(BmpFormsTest, RunLengthFilesLoadInFileOrder) {
  for (const RleFile* f : {&Rle8File, &Rle4File}) {
    for (bool topDown : {false, true}) {
      for (DWORD headerSize : {40u, 124u}) {
        SCOPED_TRACE(std::to_string(f->bits) + " bits" + (topDown ? ", top-down" : "") + ", header " +
                     std::to_string(headerSize));
        Headless().ClearLogs();
        ASSERT_EQ(Read(Put("rle.bmp", MakeRleFile(*f, topDown, headerSize))), 1);
        const TImageWindow& w = Window();
        // No box of any kind may appear: the end mark must also keep the question about a
        // premature end away.
        EXPECT_TRUE(Headless().MessageBoxes().empty());
        EXPECT_EQ(w.Is8Bit, 1);
        EXPECT_EQ(w.NumColors, 6u);
        EXPECT_EQ(w.DibHeader.biCompression, BI_RGB);
        EXPECT_EQ(w.DibHeader.biBitCount, 8);
        // The size is that of the unpacked picture, 3 rows of 8 bytes, not of the run-length data.
        EXPECT_EQ(w.DibHeader.biSizeImage, w.ImageSize);
        EXPECT_EQ(RecordPixels(w), f->picture);
      }
    }
  }
}

TEST_F(BmpFormsTest, ACutRunLengthFileAsksOnceWhetherToKeepWhatCame) {
  // Cut inside the second row of the bottom-up RLE8 data, at an absolute run.
  const std::string path = Put("cut.bmp", MakeRleFile(Rle8File, false, 40, 6));
  const std::string question = FormatText("Premature end of BMP image: '%s'.", path.c_str()) + ContinueQuestion;

  // The answer has to be queued first, because the question is asked while Read is running.
  Headless().QueueMessageBoxAnswer(IDYES);
  ASSERT_EQ(Read(path), 1);
  EXPECT_EQ(Texts("Confirmation"), std::vector<std::string>{question});
  EXPECT_TRUE(Texts("Error").empty());
  // The six bytes left are 5, 1, 0, 0, 0, 3: a full bottom row, its end, and the start of a
  // literal run whose pixels are gone. The two upper rows stay at index 0.
  EXPECT_EQ(RecordPixels(Window()), (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));

  // Set by hand so that the check after the No shows the read clearing it.
  Window().ImageLoaded = 1;
  Headless().ClearLogs();
  Headless().QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Read(path), 0);
  EXPECT_EQ(Texts("Confirmation"), std::vector<std::string>{question});
  EXPECT_TRUE(Texts("Error").empty());
  EXPECT_EQ(Window().ImageLoaded, 0);
  EXPECT_EQ(Window().Bits, nullptr);
}

// --- Refusals ---

struct Refusal {
  const char* name;
  // Applied to a small 8-bit picture whose form is accepted, so what a case changes is what gets
  // it refused.
  std::function<void(BmpParts&)> change;
  const char* message;
};

TEST_F(BmpFormsTest, WhatStaysRefusedGetsItsMessage) {
  const char* compressed = "Compressed BMPs not supported: '%s'.";
  const char* masks = "Invalid color masks in bitmap: '%s'.";
  const char* bitCount = "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'.";
  const char* shortFile = "Short file: '%s'.";
  // A 32-bit picture with its mask words after the header and one pixel of data. The cases hold
  // this helper by reference, which is fine because they are called before this test returns.
  const auto bitFields = [](BmpParts& p, std::initializer_list<DWORD> words) {
    p.bits = 32;
    p.compression = BI_BITFIELDS;
    p.afterHeader = Words(words);
    p.data.assign(4, 0);
  };
  const std::vector<Refusal> cases = {
      {"JPEG inside",
       [](BmpParts& p) {
         p.bits = 24;
         p.compression = BI_JPEG;
       },
       compressed},
      {"PNG inside",
       [](BmpParts& p) {
         p.headerSize = 124;
         p.bits = 24;
         p.compression = BI_PNG;
       },
       compressed},
      {"24-bit RLE8",
       [](BmpParts& p) {
         p.bits = 24;
         p.compression = BI_RLE8;
       },
       compressed},
      {"OS/2 24-bit run-length",
       [](BmpParts& p) {
         p.headerSize = 64;
         p.bits = 24;
         // In a 64-byte OS/2 header 4 means 24-bit run-length data, while in a Windows header it
         // is BI_JPEG. Either way it is refused as compressed.
         p.compression = 4;
       },
       compressed},
      {"OS/2 Huffman",
       [](BmpParts& p) {
         p.headerSize = 64;
         p.bits = 1;
         // The number is also that of BI_BITFIELDS, so it must not be taken for bit fields here;
         // that would lead to another message.
         p.compression = 3;
       },
       compressed},
      {"RLE8 of 4 bits",
       [](BmpParts& p) {
         p.bits = 4;
         p.compression = BI_RLE8;
       },
       compressed},
      {"RLE4 of 8 bits", [](BmpParts& p) { p.compression = BI_RLE4; }, compressed},
      {"bit fields of 8 bits", [](BmpParts& p) { p.compression = BI_BITFIELDS; }, compressed},
      {"bit fields of 24 bits",
       [](BmpParts& p) {
         p.bits = 24;
         p.compression = BI_BITFIELDS;
       },
       compressed},
      {"an unknown compression", [](BmpParts& p) { p.compression = 7; }, compressed},
      {"64 bits", [](BmpParts& p) { p.bits = 64; }, bitCount},
      {"OS/2 1.x 16 bits",
       [](BmpParts& p) {
         p.headerSize = 12;
         p.bits = 16;
       },
       bitCount},
      {"an empty blue mask",
       [&](BmpParts& p) {
         bitFields(p, {0xFF0000, 0xFF00, 0});
       },
       masks},
      {"overlapping masks",
       [&](BmpParts& p) {
         // Red and green both claim bit 16.
         bitFields(p, {0xFF0000, 0x1FF00, 0xFF});
       },
       masks},
      {"a mask with a gap",
       [&](BmpParts& p) {
         // Green has bits 4 to 7 and 12 to 15 with a hole between them. It does not overlap the
         // others, so the gap alone is the reason for the refusal.
         bitFields(p, {0xFF0000, 0xF0F0, 0xF});
       },
       masks},
      {"a 16-bit mask beyond 16 bits",
       [&](BmpParts& p) {
         bitFields(p, {0x7C00, 0x3E0, 0x1F0000});
         // This has to follow the helper, which sets 32 bits. Blue's mask covers bits 16 to 20,
         // which a 16-bit pixel does not have.
         p.bits = 16;
       },
       masks},
      {"a V5 header with an empty mask",
       [](BmpParts& p) {
         p.headerSize = 124;
         p.bits = 16;
         p.compression = BI_BITFIELDS;
         p.masks[0] = 0xF800;
         p.masks[1] = 0x07E0;
         p.data.assign(4, 0);
       },
       masks},
      {"mask words cut",
       [](BmpParts& p) {
         p.bits = 16;
         p.compression = BI_BITFIELDS;
         // Three mask words take 12 bytes, but this word and the four data bytes make 8, so the
         // file ends inside the masks.
         p.afterHeader = Words({0xF800});
       },
       shortFile},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    BmpParts p;
    // Set before the change, so a case can still replace the data.
    p.data.assign(4, 0);
    c.change(p);
    Headless().ClearLogs();
    const std::string path = Put("refused.bmp", MakeBmpFromParts(p));
    EXPECT_EQ(Read(path), 0);
    // Equality with a list of one also shows that no second error followed.
    EXPECT_EQ(Texts("Error"), std::vector<std::string>{FormatText(c.message, path.c_str())});
    EXPECT_EQ(Window().Bits, nullptr);
  }
}

TEST_F(BmpFormsTest, AFileThatEndsInsideItsHeaderIsShort) {
  for (DWORD headerSize : {16u, 64u, 108u, 124u}) {
    SCOPED_TRACE(headerSize);
    BmpParts p;
    p.headerSize = headerSize;
    std::vector<BYTE> file = MakeBmpFromParts(p);
    // One byte less than the whole header: 29 bytes for the 16-byte form. The size field at its
    // start is intact, so the reader knows how much should follow and must not go on with a header
    // that is partly filled.
    file.resize(14 + headerSize - 1);
    const std::string path = Put("short.bmp", file);
    Headless().ClearLogs();
    EXPECT_EQ(Read(path), 0);
    EXPECT_EQ(Texts("Error"), std::vector<std::string>{FormatText("Short file: '%s'.", path.c_str())});
  }
}

}  // namespace
