// Reading bitmap files made byte by byte: the forms, the widening, the color table
// choices, top-down rows, the refusals with their messages, and the quantizing read
// with its progress and cancel.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <functional>
#include <random>

#include "app/commands.h"
#include "app/longops.h"
#include "app/messages.h"
#include "formats/bmp/bmp.h"
#include "formats/quantizer/colorcube.h"
#include "image/imagerecord.h"
#include "tests/formats/bmp_fixture.h"
#include "tests/formats/bmp_testfiles.h"
#include "tests/support/fixture.h"

using namespace bmptest;

namespace {

class BmpReadTest : public BmpFileTest {
 protected:
  // ASSERT_EQ returns from the function it stands in, so this helper must stay void, and a failure
  // here ends the helper but not the test that called it.
  void PlaceOldImage() {
    PlaceImage(2, 2, 8, {0, 1, 1, 0}, DistinctColors(2));
    ASSERT_EQ(Window().ImageLoaded, 1);
  }
};

// The standard fixes the output of mt19937, so a seed gives the same bytes on every platform and a
// failure can be repeated. Values run from 0 to below - 1; below must be at least 1 for the
// remainder and at most 256 for the cast to BYTE to keep it.
std::vector<BYTE> RandomPixels(std::size_t count, int below, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<BYTE> p(count);
  for (BYTE& v : p) v = static_cast<BYTE>(random() % below);
  return p;
}

// One file to build. A negative height asks for a top-down file, colors is the number of table
// entries written, and clrUsed is the header's own count; the indexed cases that leave it 0 have a
// full table of 2, 16 or 256 entries.
struct FormCase {
  const char* name;
  bool os2;
  int bits;
  LONG width, height;
  int colors;
  DWORD clrUsed;
};

TEST_F(BmpReadTest, EveryFormAndDepthLoadsUprightWithOneBytePerPixel) {
  const FormCase cases[] = {
      {"1-bit, width 9", false, 1, 9, 3, 2, 0},
      {"1-bit top-down", false, 1, 17, -4, 2, 2},
      {"4-bit, width 5", false, 4, 5, 3, 16, 0},
      {"4-bit, 20 entries", false, 4, 6, 2, 20, 20},
      {"4-bit top-down", false, 4, 7, -5, 11, 11},
      {"8-bit", false, 8, 3, 4, 256, 0},
      {"8-bit, 100 entries", false, 8, 13, 6, 100, 100},
      {"8-bit top-down", false, 8, 5, -3, 7, 7},
      {"24-bit", false, 24, 5, 3, 0, 0},
      {"24-bit top-down", false, 24, 2, -7, 0, 0},
      {"OS/2 1-bit", true, 1, 10, 6, 2, 0},
      {"OS/2 4-bit", true, 4, 5, 3, 16, 0},
      {"OS/2 8-bit", true, 8, 6, 2, 256, 0},
      {"OS/2 24-bit", true, 24, 3, 3, 0, 0},
  };
  // With the flag at 0 the 24-bit cases keep three bytes per pixel; at 1 they would come out as
  // 8-bit cube indices and fail the depth checks below.
  Window().Read8Bit = 0;
  // The seed moves on with each case, so a record left over from the case before cannot pass for
  // the new one.
  unsigned seed = 1;
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    BmpLayout s;
    s.os2 = c.os2;
    s.bits = c.bits;
    s.width = c.width;
    s.height = c.height;
    s.colors = DistinctColors(c.colors);
    s.clrUsed = c.clrUsed;
    const LONG rows = c.height < 0 ? -c.height : c.height;
    const int perPixel = c.bits == 24 ? 3 : 1;
    // Indices stay inside both the table and the depth: 11 colors at 4 bits give 0 to 10, while 20
    // colors at 4 bits give 0 to 15, since a nibble cannot reach entries 16 to 19.
    const int below = c.bits == 24 ? 256 : std::min(c.colors, 1 << c.bits);
    s.pixels = RandomPixels(static_cast<std::size_t>(c.width * rows * perPixel), below, seed++);
    ASSERT_EQ(Read(Put("form.bmp", MakeBmp(s))), 1);

    const TImageWindow& w = Window();
    EXPECT_EQ(w.Width, c.width);
    EXPECT_EQ(w.Height, rows);
    EXPECT_EQ(w.DibHeader.biWidth, c.width);
    EXPECT_EQ(w.DibHeader.biHeight, rows);  // the record is always bottom-up
    EXPECT_EQ(w.DibHeader.biSize, 40u);
    EXPECT_EQ(w.DibHeader.biPlanes, 1);
    EXPECT_EQ(w.Is8Bit, c.bits != 24);
    EXPECT_EQ(w.DibHeader.biBitCount, c.bits == 24 ? 24 : 8);
    EXPECT_EQ(w.RowBytes, DibRowBytes(c.width, c.bits == 24 ? 24 : 8));
    EXPECT_EQ(w.ImageSize, static_cast<DWORD>(w.RowBytes * rows));
    EXPECT_EQ(w.DibHeader.biSizeImage, w.ImageSize);
    // The count follows the file's table and not its depth: the 4-bit file with 20 entries keeps
    // all 20, though its pixels can reach just 16 of them.
    EXPECT_EQ(w.NumColors, static_cast<DWORD>(c.colors));
    // A record entry takes 4 bytes whatever the file form; the OS/2 files store 3 bytes per color,
    // so their entries are widened and the reserved byte must come out as 0.
    EXPECT_EQ(w.ColorTableSize, 4u * c.colors);
    EXPECT_EQ(w.DibHeader.biClrUsed, static_cast<DWORD>(c.colors));
    for (int i = 0; i < c.colors; ++i) {
      EXPECT_EQ(w.ColorTable[i].rgbRed, s.colors[i].rgbRed);
      EXPECT_EQ(w.ColorTable[i].rgbGreen, s.colors[i].rgbGreen);
      EXPECT_EQ(w.ColorTable[i].rgbBlue, s.colors[i].rgbBlue);
      EXPECT_EQ(w.ColorTable[i].rgbReserved, 0);
    }
    // The pixels were given top row first for both signs of height, so equality here shows that
    // bottom-up and top-down files alike end up the right way round.
    EXPECT_EQ(RecordPixels(w), s.pixels);
    // Row padding holds zeros, not whatever the heap had.
    const std::size_t used = static_cast<std::size_t>(c.width) * perPixel;
    for (LONG y = 0; y < rows; ++y)
      for (std::size_t i = used; i < static_cast<std::size_t>(w.RowBytes); ++i)
        ASSERT_EQ(w.Bits[y * w.RowBytes + i], 0) << "row " << y << " byte " << i;
    EXPECT_TRUE(ErrorTexts().empty());
  }
}

TEST_F(BmpReadTest, ATableOfMoreThan256EntriesKeepsTheFirst256) {
  BmpLayout s;
  s.bits = 8;
  s.width = 16;
  s.height = 16;
  // RGBQUAD begins with blue, then green, then red. Blue wraps past 255, so entry 299 holds blue
  // 43 and green 149, which cannot be mistaken for entry 255 with blue 255 and green 127.
  for (int i = 0; i < 300; ++i) s.colors.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i / 2), 9, 0});
  s.clrUsed = 300;
  // The 16 x 16 picture uses each index from 0 to 255 once, so an index changed by the shortened
  // table would show.
  for (int i = 0; i < 256; ++i) s.pixels.push_back(static_cast<BYTE>(255 - i));
  ASSERT_EQ(Read(Put("big.bmp", MakeBmp(s))), 1);
  EXPECT_EQ(Window().NumColors, 256u);
  EXPECT_EQ(Window().DibHeader.biClrUsed, 256u);
  EXPECT_EQ(Window().ColorTable[255].rgbBlue, 255);
  EXPECT_EQ(Window().ColorTable[255].rgbGreen, 127);
  // The pixels match only if the 44 surplus entries, 176 bytes, are passed over and not taken for
  // the first rows.
  EXPECT_EQ(RecordPixels(Window()), s.pixels);
}

TEST_F(BmpReadTest, TheRowsAreFoundAtTheirOffsetPastAGap) {
  BmpLayout s;
  s.bits = 4;
  s.width = 5;
  s.height = 2;
  s.colors = DistinctColors(16);
  s.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // The gap is longer than the 8 bytes of rows, so reading straight on after the color table would
  // meet none of the picture.
  s.gap = 37;
  ASSERT_EQ(Read(Put("gap.bmp", MakeBmp(s))), 1);
  EXPECT_EQ(RecordPixels(Window()), s.pixels);
  // A 4-bit row of width 5 is 4 bytes in the file and 8 once widened.
  EXPECT_EQ(Window().RowBytes, 8);
}

// Whatever a file holds in its row padding, the record's padding is zero, so that a
// save of the picture writes the same bytes as a save of its copy in another form.
TEST_F(BmpReadTest, TheFilesRowPaddingDoesNotReachTheRecord) {
  for (int bits : {8, 24}) {
    SCOPED_TRACE(bits);
    BmpLayout s;
    s.bits = bits;
    s.width = 3;
    s.height = 2;
    if (bits == 8) {
      s.colors = DistinctColors(256);
      s.pixels = {1, 2, 3, 3, 2, 1};
    } else {
      s.pixels = std::vector<BYTE>(18, 7);
    }
    std::vector<BYTE> file = MakeBmp(s);
    // The offset of the rows is a little-endian field at byte 10. Its low 16 bits are enough here:
    // 14 + 40 + 1024 = 1078 for the 8-bit file and 54 for the 24-bit one.
    const std::size_t offBits = file[10] | (file[11] << 8);
    const std::size_t used = bits == 8 ? 3 : 9, rowBytes = bits == 8 ? 4 : 12;
    // The padding is overwritten in the finished file with a value that is not zero, so a reader
    // that copies whole file rows would carry it into the record.
    for (std::size_t row = 0; row < 2; ++row)
      for (std::size_t i = used; i < rowBytes; ++i) file[offBits + row * rowBytes + i] = 0xAB;
    ASSERT_EQ(Read(Put("padding.bmp", file)), 1);
    const TImageWindow& w = Window();
    EXPECT_EQ(RecordPixels(w), s.pixels);
    for (LONG y = 0; y < w.Height; ++y)
      for (LONG x = static_cast<LONG>(used); x < w.RowBytes; ++x) EXPECT_EQ(w.Bits[y * w.RowBytes + x], 0) << x;
  }
}

TEST_F(BmpReadTest, PixelsBeyondTheFilesColorsShowBlack) {
  // The old image fills all 256 entries with grey, so an entry left over from it would show as
  // 200, 200, 200 at index 250 and not as black.
  PlaceImage(1, 1, 8, {0}, std::vector<RGBQUAD>(256, RGBQUAD{200, 200, 200, 0}));
  BmpLayout s;
  s.width = 2;
  s.height = 1;
  s.colors = DistinctColors(3);
  s.clrUsed = 3;
  s.pixels = {2, 250};
  ASSERT_EQ(Read(Put("badindex.bmp", MakeBmp(s))), 1);
  EXPECT_EQ(RecordRgb(Window(), 1, 0), 0u);
}

struct RefusalCase {
  const char* name;
  // The file is built when its case runs, not when the table is set up.
  std::function<std::vector<BYTE>()> make;
  std::string message;  // %s: the path
  // True for the two files that fail on the 14-byte file header, by its length or its signature.
  // Failures found later leave the window with no image.
  bool keepsOldImage;
};

// The cut cases below depend on these sizes. Four colors make a 16-byte table, so 8-bit rows start
// at 54 + 16; two colors make 8 bytes, so 1-bit rows start at 54 + 8. Changing the color counts
// moves those cuts into another part of the file. Pixel value 1 is a valid index in either table.
BmpLayout Small(int bits = 8) {
  BmpLayout s;
  s.bits = bits;
  s.width = 3;
  s.height = 8;
  if (bits != 24) s.colors = DistinctColors(bits == 1 ? 2 : 4);
  s.clrUsed = static_cast<DWORD>(s.colors.size());
  s.pixels = std::vector<BYTE>(static_cast<std::size_t>(3 * 8 * (bits == 24 ? 3 : 1)), 1);
  return s;
}

// The layout is taken by value and changed before the file is built, so the change goes through
// MakeBmp. Cases that need a header at odds with the rest of the file patch the finished bytes
// instead.
std::vector<BYTE> With(BmpLayout s, const std::function<void(BmpLayout&)>& change) {
  change(s);
  return MakeBmp(s);
}

TEST_F(BmpReadTest, RefusedFilesGetTheirMessages) {
  const std::string shortFile = "Short file: '%s'.";
  const std::string badSize = "Invalid image size in bitmap: '%s'.";
  const std::vector<RefusalCase> cases = {
      {"ten bytes", [] { return std::vector<BYTE>{'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8}; }, shortFile, true},
      {"no signature",
       [] {
         auto b = MakeBmp(Small());
         b[0] = 'X';
         return b;
       },
       "Not a BITMAP file: '%s'.", true},
      {"header cut",
       [] {
         auto b = MakeBmp(Small());
         // This leaves 26 of the 40 header bytes, so the size field can be read but the header
         // cannot.
         b.resize(40);
         return b;
       },
       shortFile, false},
      {"OS/2 header cut",
       [] {
         return With(Small(1), [](BmpLayout& s) {
           s.os2 = true;
           // The OS/2 header has 12 bytes, of which 10 remain.
           s.truncateTo = 14 + 10;
         });
       },
       shortFile, false},
      {"header size cut",
       [] {
         auto b = MakeBmp(Small());
         // Just 2 of the 4 bytes that give the header's size remain.
         b.resize(16);
         return b;
       },
       shortFile, false},
      {"JPEG inside", [] { return With(Small(24), [](BmpLayout& s) { s.compression = 4; }); },
       "Compressed BMPs not supported: '%s'.", false},
      {"64 bits", [] { return With(Small(24), [](BmpLayout& s) { s.bits = 64; }); },
       "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'.", false},
      {"2 bits", [] { return With(Small(4), [](BmpLayout& s) { s.bits = 2; }); },
       "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'.", false},
      {"OS/2 32 bits",
       [] {
         return With(Small(24), [](BmpLayout& s) {
           s.os2 = true;
           s.bits = 32;
         });
       },
       "Only 1, 4, 8 and 24 bit bitmaps supported: '%s'.", false},
      {"OS/2 two planes",
       [] {
         return With(Small(), [](BmpLayout& s) {
           s.os2 = true;
           s.planes = 2;
         });
       },
       "Number of planes not supported: '%s'.", false},
      {"66-byte header",
       [] {
         auto b = MakeBmp(Small());
         // Byte 14 is the low byte of the header size, normally 40.
         b[14] = 66;
         return b;
       },
       "Not a Windows or OS/2 BMP file: '%s'.", false},
      {"8-byte header",
       [] {
         auto b = MakeBmp(Small());
         b[14] = 8;
         return b;
       },
       "Not a Windows or OS/2 BMP file: '%s'.", false},
      {"color table cut", [] { return With(Small(), [](BmpLayout& s) { s.truncateTo = 54 + 6; }); }, shortFile, false},
      {"OS/2 color table cut",
       [] {
         return With(Small(), [](BmpLayout& s) {
           s.os2 = true;
           s.colors = DistinctColors(256);
           // The table would run from byte 26 to 794, so the cut falls inside it.
           s.truncateTo = 100;
         });
       },
       shortFile, false},
      {"8-bit rows cut", [] { return With(Small(), [](BmpLayout& s) { s.truncateTo = 54 + 16 + 5; }); }, shortFile,
       false},
      {"1-bit rows cut", [] { return With(Small(1), [](BmpLayout& s) { s.truncateTo = 54 + 8 + 5; }); }, shortFile,
       false},
      {"24-bit rows cut", [] { return With(Small(24), [](BmpLayout& s) { s.truncateTo = 54 + 20; }); }, shortFile,
       false},
      {"rows beyond 2 GB",
       [] {
         return With(Small(), [](BmpLayout& s) {
           s.setOffBits = true;
           // This is 2^31, one more than the largest offset a signed 32-bit value can hold.
           s.offBits = 0x80000000u;
         });
       },
       "Can't seek to start of image: '%s'", false},
      {"width 0", [] { return With(Small(), [](BmpLayout& s) { s.width = 0; }); }, badSize, false},
      {"height 0", [] { return With(Small(), [](BmpLayout& s) { s.height = 0; }); }, badSize, false},
      {"negative width", [] { return With(Small(), [](BmpLayout& s) { s.width = -3; }); }, badSize, false},
      {"lowest height",
       [] {
         auto b = MakeBmp(Small());
         // Bytes 22 to 25 are the height, which becomes -2147483648. Its positive counterpart does
         // not fit in a LONG, so it must be refused before the sign is turned.
         b[22] = b[23] = b[24] = 0;
         b[25] = 0x80;
         return b;
       },
       badSize, false},
      {"rows times height past 32 bits",
       [] {
         auto b = MakeBmp(Small(24));
         // 0x00011170 is 70000, written as the width at byte 18 and the height at byte 22. A row
         // then takes 210000 bytes and the image 14700000000, which does not fit in 32 bits. The
         // expected message names no path.
         b[18] = 0x70;
         b[19] = 0x11;
         b[20] = 0x01;
         b[22] = 0x70;
         b[23] = 0x11;
         b[24] = 0x01;
         return b;
       },
       "Image too large: 70000 x 70000 pixels (limit 268435456).", false},
  };
  Window().Read8Bit = 0;
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The image is placed anew for each case because most refusals remove it, and the logs are
    // cleared afterwards so that the single error counted below belongs to this read.
    PlaceOldImage();
    Headless().ClearLogs();
    const std::string path = Put("refused.bmp", c.make());
    EXPECT_EQ(Read(path), 0);
    ASSERT_EQ(ErrorTexts().size(), 1u);
    EXPECT_EQ(ErrorTexts()[0], FormatText(c.message.c_str(), path.c_str()));
    if (c.keepsOldImage) {
      EXPECT_EQ(Window().ImageLoaded, 1);
      EXPECT_EQ(Window().Width, 2);
    } else {
      EXPECT_EQ(Window().ImageLoaded, 0);
      EXPECT_EQ(Window().Bits, nullptr);
    }
  }
}

TEST_F(BmpReadTest, AMissingFileCannotBeOpenedAndTheImageStays) {
  PlaceOldImage();
  const std::string path = TempPath("nothing here.bmp");
  EXPECT_EQ(Read(path), 0);
  ASSERT_EQ(ErrorTexts().size(), 1u);
  // The second line is the system's own text for the failed open.
  EXPECT_EQ(ErrorTexts()[0], "Can't open: '" + path + "'.\nNo such file or directory.");
  EXPECT_EQ(Window().ImageLoaded, 1);
}

TEST_F(BmpReadTest, PlanesOfAWindowsFileAreNotChecked) {
  // The same field makes an OS/2 file fail in the table above. Here 7 is accepted, and the record
  // gets 1 instead of a copy of the file's value.
  ASSERT_EQ(Read(Put("planes.bmp", With(Small(), [](BmpLayout& s) { s.planes = 7; }))), 1);
  EXPECT_EQ(Window().DibHeader.biPlanes, 1);
}

TEST_F(BmpReadTest, LongPathsAppearWholeInTheMessages) {
  std::string dir = TempDir();
  // Each name adds 31 characters, so six of them and the file name come to 198 before the
  // temporary directory is counted. The levels are made one by one because mkdir does not create
  // parents.
  for (int i = 0; i < 6; ++i) {
    dir += "/a-rather-long-directory-name-" + std::to_string(i);
    ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
  }
  const std::string path = dir + "/picture.bmp";
  WriteFileBytes(path, With(Small(), [](BmpLayout& s) { s.compression = 5; }));
  ASSERT_GT(path.size(), 200u);
  EXPECT_EQ(Read(path), 0);
  ASSERT_EQ(ErrorTexts().size(), 1u);
  EXPECT_EQ(ErrorTexts()[0], "Compressed BMPs not supported: '" + path + "'.");
}

// --- The quantizing read ---

class BmpQuantizingTest : public BmpReadTest {
 protected:
  // A 24-bit file and the record the cube must make of it: the rows go through the
  // cube in file order.
  std::string MakeTrueColor(LONG width, LONG height, std::vector<BYTE>* expected) {
    BmpLayout s;
    s.bits = 24;
    s.width = width;
    s.height = height;
    const LONG rows = height < 0 ? -height : height;
    // The fixed seed makes the file depend on its size alone, so calls with equal arguments give
    // the same picture.
    s.pixels = RandomPixels(static_cast<std::size_t>(width * rows * 3), 256, 99);
    if (expected) {
      ColorCube cube;
      // EXPECT is used because ASSERT cannot stand in a function that returns a value.
      EXPECT_TRUE(cube.Start(width));
      expected->assign(static_cast<std::size_t>(width * rows), 0);
      for (LONG r = 0; r < rows; ++r) {
        // For three rows stored bottom-up, file row 0 is picture row 2. Diffusion carries error
        // from one row to the next, so converting in picture order would give other indices.
        const LONG y = height < 0 ? r : rows - 1 - r;  // picture row of file row r
        cube.ConvertRow(expected->data() + y * width, s.pixels.data() + y * width * 3);
      }
    }
    return Put("true.bmp", MakeBmp(s));
  }
};

TEST_F(BmpQuantizingTest, TrueColorBecomesTheCubeWithDiffusionInFileOrder) {
  Window().Read8Bit = 1;
  // The two signs feed the same picture to the cube from opposite ends, so each needs its own
  // expected result.
  for (LONG height : {9, -9}) {
    SCOPED_TRACE(height);
    std::vector<BYTE> expected;
    ASSERT_EQ(Read(MakeTrueColor(13, height, &expected)), 1);
    const TImageWindow& w = Window();
    EXPECT_EQ(w.Is8Bit, 1);
    EXPECT_EQ(w.NumColors, 256u);
    EXPECT_EQ(w.ColorTableSize, 1024u);
    EXPECT_EQ(w.DibHeader.biBitCount, 8);
    EXPECT_EQ(w.DibHeader.biClrUsed, 256u);
    EXPECT_EQ(w.DibHeader.biHeight, 9);
    EXPECT_EQ(w.RowBytes, 16);
    RGBQUAD cube[256]{};
    ColorCube::WritePalette(cube);
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(w.ColorTable[i].rgbRed, cube[i].rgbRed) << i;
      ASSERT_EQ(w.ColorTable[i].rgbGreen, cube[i].rgbGreen) << i;
      ASSERT_EQ(w.ColorTable[i].rgbBlue, cube[i].rgbBlue) << i;
    }
    EXPECT_EQ(RecordPixels(w), expected);
  }
}

TEST_F(BmpQuantizingTest, ProgressIsShownOncePerNewPercentageFromZero) {
  Window().Read8Bit = 1;
  const std::string path = MakeTrueColor(4, 300, nullptr);
  std::vector<std::string> captions;
  // The condition always returns false, so the action never runs; it serves to note the caption
  // each time it is tested.
  Headless().When(
      [&] {
        captions.push_back(Caption());
        return false;
      },
      [] {});
  const int pumpsBefore = Headless().PumpCount();
  ASSERT_EQ(Read(path), 1);
  // 300 rows give three rows per percentage, yet messages are pumped 100 times, for 0 to 99. The
  // last row, 299 of 300, is still 99 percent, so 100 is not shown.
  EXPECT_EQ(Headless().PumpCount() - pumpsBefore, 100);
  ASSERT_EQ(captions.size(), 100u);
  EXPECT_EQ(captions.front(), "Paxim 1.5 - : 1/1   0%");
  EXPECT_EQ(captions[1], "Paxim 1.5 - : 1/1   1%");
  EXPECT_EQ(captions.back(), "Paxim 1.5 - : 1/1  99%");
}

TEST_F(BmpQuantizingTest, CancelLeavesNoImageAndTheNextReadStartsAfresh) {
  Window().Read8Bit = 1;
  std::vector<BYTE> expected;
  const std::string path = MakeTrueColor(7, 40, &expected);
  PlaceOldImage();
  Window().SetOperation(OpReadBmp);
  Headless().QueueMessageBoxAnswer(IDYES);
  // With 40 rows each row brings a new percentage and so a pump, which puts the fifth well inside
  // the read. The answer is queued beforehand because the question comes up during Read.
  Headless().AtPump(5, [&] { PostMessage(Hwnd(), WM_COMMAND, CM_CANCEL, 0); });
  EXPECT_EQ(Read(path), 0);
  EXPECT_EQ(Window().ImageLoaded, 0);
  EXPECT_EQ(Window().Bits, nullptr);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "Are you sure you want to cancel ?");
  EXPECT_TRUE(ErrorTexts().empty());
  // The request is still standing after the read has ended, so the operation is set again before
  // the next one.
  EXPECT_EQ(Window().Operation.CancelRequested(), 1);

  // The cube was ended: a new read gives what a first read gives.
  Window().SetOperation(OpReadBmp);
  ASSERT_EQ(Read(path), 1);
  EXPECT_EQ(RecordPixels(Window()), expected);
}

TEST_F(BmpQuantizingTest, AnsweringNoLetsTheReadFinish) {
  Window().Read8Bit = 1;
  std::vector<BYTE> expected;
  const std::string path = MakeTrueColor(7, 40, &expected);
  Window().SetOperation(OpReadBmp);
  Headless().QueueMessageBoxAnswer(IDNO);
  Headless().AtPump(5, [&] { PostMessage(Hwnd(), WM_COMMAND, CM_CANCEL, 0); });
  ASSERT_EQ(Read(path), 1);
  EXPECT_EQ(Headless().MessageBoxes().size(), 1u);
  // Equal pixels show that the question in the middle of the read did not disturb the error
  // carried between rows.
  EXPECT_EQ(RecordPixels(Window()), expected);
}

TEST_F(BmpQuantizingTest, AShortTrueColorFileEndsTheCubeToo) {
  Window().Read8Bit = 1;
  BmpLayout s = Small(24);
  // A row takes 12 bytes, so the file ends 2 bytes into the second row, after the cube has been
  // started. The next read has another width and must not meet anything left from this one.
  s.truncateTo = 54 + 14;
  EXPECT_EQ(Read(Put("short24.bmp", MakeBmp(s))), 0);
  EXPECT_EQ(Window().ImageLoaded, 0);
  std::vector<BYTE> expected;
  ASSERT_EQ(Read(MakeTrueColor(5, 3, &expected)), 1);
  EXPECT_EQ(RecordPixels(Window()), expected);
}

TEST_F(BmpQuantizingTest, ACancelWithNoReadUnderWayDoesNotStopTheNextRead) {
  Window().Read8Bit = 0;
  // The cancel is tried before a plain read and again before a quantizing one. With no operation
  // set it must neither ask for confirmation nor leave a request that the following read would
  // obey.
  Window().CancelOperation();  // nothing under way
  ASSERT_EQ(Read(MakeTrueColor(5, 3, nullptr)), 1);
  EXPECT_EQ(Window().Is8Bit, 0);
  Window().Read8Bit = 1;
  Window().CancelOperation();
  ASSERT_EQ(Read(MakeTrueColor(5, 3, nullptr)), 1);
  EXPECT_EQ(Window().Is8Bit, 1);
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

}  // namespace
