// The Targa reader on files made byte by byte: pixel forms, run-length packets, row
// order, files cut short, and the headers it refuses.
#include <set>
#include <string>
#include <vector>

#include "app/commands.h"
#include "formats/quantizer/colorcube.h"
#include "platform/win/input.h"
#include "targa_testfiles.h"

namespace {

using targatest::Header;
using targatest::TargaFile;

class TargaReadTest : public targatest::TargaTest {};

std::vector<BYTE> Words(const std::vector<int>& words) {
  std::vector<BYTE> bytes;
  for (int w : words) bytes.insert(bytes.end(), {static_cast<BYTE>(w & 0xFF), static_cast<BYTE>(w >> 8)});
  return bytes;
}

// --- 16-bit pixels ---

TEST_F(TargaReadTest, SixteenBitComponentsExpandThroughTheTable) {
  // 32 gray pixels with every 5-bit value in all three components.
  std::vector<int> words;
  for (int v = 0; v < 32; ++v) words.push_back(v | (v << 5) | (v << 10));
  ASSERT_EQ(LoadBytes(TargaFile(Header{.Width = 32, .PixelSize = 16}, Words(words))), 1);
  const BYTE expected[32] = {0,   8,   16,  24,  32,  41,  49,  57,  65,  74,  82,  90,  98,  106, 115, 123,
                             131, 139, 148, 156, 164, 172, 180, 189, 197, 205, 213, 222, 230, 238, 246, 255};
  const std::vector<BYTE> raw = RawPixels();
  for (int v = 0; v < 32; ++v) {
    EXPECT_EQ(raw[v * 3], expected[v]) << v;
    EXPECT_EQ(raw[v * 3 + 1], expected[v]) << v;
    EXPECT_EQ(raw[v * 3 + 2], expected[v]) << v;
  }
}

TEST_F(TargaReadTest, SixteenBitWordsGiveBlueGreenRed) {
  struct Case {
    int Word;
    BYTE Blue, Green, Red;
  };
  const Case cases[] = {
      {0x7FFF, 255, 255, 255}, {0x0421, 8, 8, 8}, {0x001F, 255, 0, 0},     {0x03E0, 0, 255, 0},
      {0x7C00, 0, 0, 255},     {0x8000, 0, 0, 0}, {0xFFFF, 255, 255, 255},
  };
  std::vector<int> words;
  for (const Case& c : cases) words.push_back(c.Word);
  for (int pixelSize : {15, 16}) {
    SCOPED_TRACE(pixelSize);
    const Header h{.Width = static_cast<int>(words.size()), .PixelSize = pixelSize};
    ASSERT_EQ(LoadBytes(TargaFile(h, Words(words))), 1);
    const std::vector<BYTE> raw = RawPixels();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(raw[i * 3], cases[i].Blue) << std::hex << cases[i].Word;
      EXPECT_EQ(raw[i * 3 + 1], cases[i].Green) << std::hex << cases[i].Word;
      EXPECT_EQ(raw[i * 3 + 2], cases[i].Red) << std::hex << cases[i].Word;
    }
  }
}

// --- Row order and run-length packets ---

TEST_F(TargaReadTest, BottomUpAndTopDownFilesLoadAlike) {
  // 2 x 3 pixels, rows (top to bottom) A, B, C; 24-bit, plain and run-length.
  const std::vector<BYTE> a = {1, 2, 3, 4, 5, 6}, b = {7, 8, 9, 10, 11, 12}, c = {13, 14, 15, 16, 17, 18};
  auto rows = [](std::initializer_list<std::vector<BYTE>> list) {
    std::vector<BYTE> out;
    for (const auto& r : list) out.insert(out.end(), r.begin(), r.end());
    return out;
  };
  const std::vector<BYTE> topDown = rows({a, b, c});
  ASSERT_EQ(LoadBytes(TargaFile(Header{.Width = 2, .Height = 3, .Descriptor = 0x20}, topDown)), 1);
  EXPECT_EQ(RawPixels(), topDown);
  ASSERT_EQ(LoadBytes(TargaFile(Header{.Width = 2, .Height = 3}, rows({c, b, a}))), 1);
  EXPECT_EQ(RawPixels(), topDown);
  // Run-length: one literal packet of all six pixels.
  std::vector<BYTE> packet = {0x05};
  const std::vector<BYTE> bottomUp = rows({c, b, a});
  packet.insert(packet.end(), bottomUp.begin(), bottomUp.end());
  ASSERT_EQ(LoadBytes(TargaFile(Header{.ImageType = 10, .Width = 2, .Height = 3}, packet)), 1);
  EXPECT_EQ(RawPixels(), topDown);
}

TEST_F(TargaReadTest, PacketsRunOnAcrossRowEnds) {
  struct Case {
    const char* Name;
    int Type, PixelSize;
    std::vector<BYTE> Data;
    std::vector<BYTE> TopDown;  // expected, 3 x 2
  };
  const Case cases[] = {
      // Gray: a run of 4 (fills the bottom row and starts the top one), then 2 literals.
      {"gray repeat", 11, 8, {0x83, 9, 0x01, 1, 2}, {9, 1, 2, 9, 9, 9}},
      // Gray: a literal packet of 4, then a run of 2.
      {"gray literal", 11, 8, {0x03, 1, 2, 3, 4, 0x81, 7}, {4, 7, 7, 1, 2, 3}},
      // 24-bit: a run of 5 then one literal pixel.
      {"rgb repeat", 10, 24, {0x84, 1, 2, 3, 0x00, 4, 5, 6}, {1, 2, 3, 1, 2, 3, 4, 5, 6, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(
        LoadBytes(TargaFile(Header{.ImageType = c.Type, .Width = 3, .Height = 2, .PixelSize = c.PixelSize}, c.Data)),
        1);
    EXPECT_EQ(RawPixels(), c.TopDown);
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(TargaReadTest, RunLongerThanTheImageEndsWithTheLastRow) {
  // A run of 128 gray pixels for an image of 3: the rest of the packet is never used.
  ASSERT_EQ(LoadBytes(TargaFile(Header{.ImageType = 11, .Width = 1, .Height = 3, .PixelSize = 8}, {0xFF, 42})), 1);
  EXPECT_EQ(RawPixels(), (std::vector<BYTE>{42, 42, 42}));
}

// --- Files cut short ---

const std::string CutQuestion = std::string("Premature EOF in Targa file") + ContinueQuestion;

struct CutCase {
  const char* Name;
  std::vector<BYTE> File;
  std::vector<BYTE> TopDown;  // the record's pixels when the user keeps the picture
};

// A file of each kind that ends before its pixels do: what was read stays, and what
// is missing reads as bytes of 255.
std::vector<CutCase> CutCases() {
  const Header mapped{
      .ColorMapType = 1, .ImageType = 1, .MapLength = 2, .MapEntrySize = 24, .Width = 2, .Height = 2, .PixelSize = 8};
  std::vector<BYTE> map = {10, 20, 30, 40, 50, 60};
  auto withMap = [&map](std::vector<BYTE> pixels) {
    std::vector<BYTE> rest = map;
    rest.insert(rest.end(), pixels.begin(), pixels.end());
    return rest;
  };
  Header mappedRle = mapped;
  mappedRle.ImageType = 9;
  return {
      // 2 x 2 at 24 bits: 12 pixel bytes due, 4 present (the bottom row's first pixel
      // and one byte of the next).
      {"raw 24-bit",
       TargaFile(Header{.Width = 2, .Height = 2}, {1, 2, 3, 4}),
       {255, 255, 255, 255, 255, 255, 1, 2, 3, 4, 255, 255}},
      {"raw 16-bit",
       TargaFile(Header{.Width = 2, .Height = 1, .PixelSize = 16}, {0x1F, 0x00}),
       {255, 0, 0, 255, 255, 255}},
      {"raw gray", TargaFile(Header{.ImageType = 3, .Width = 3, .Height = 1, .PixelSize = 8}, {7}), {7, 255, 255}},
      // A run of 5 of 16 gray pixels, then no packet header where the next is due.
      {"run-length at a packet header",
       TargaFile(Header{.ImageType = 11, .Width = 4, .Height = 4, .PixelSize = 8}, {0x84, 1}),
       {255, 255, 255, 255, 255, 255, 255, 255, 1, 255, 255, 255, 1, 1, 1, 1}},
      // A literal packet of 4 gray pixels with only 2 present covers the whole image.
      {"run-length inside a packet",
       TargaFile(Header{.ImageType = 11, .Width = 2, .Height = 2, .PixelSize = 8}, {0x03, 5, 6}),
       {255, 255, 5, 6}},
      {"run-length 24-bit without data",
       TargaFile(Header{.ImageType = 10, .Width = 2, .Height = 1}, {}),
       {255, 255, 255, 255, 255, 255}},
      // Color-mapped: index 255 is white where the map leaves it unused.
      {"color-mapped raw", TargaFile(mapped, withMap({1})), {255, 255, 1, 255}},
      {"color-mapped run-length", TargaFile(mappedRle, withMap({0x81, 0})), {255, 255, 0, 0}},
  };
}

TEST_F(TargaReadTest, CutFilesAskAndYesKeepsWhatWasReadWithTheRestWhite) {
  for (const CutCase& c : CutCases()) {
    SCOPED_TRACE(c.Name);
    Headless().ClearLogs();
    Headless().QueueMessageBoxAnswer(IDYES);
    ASSERT_EQ(LoadBytes(c.File), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{CutQuestion});
    EXPECT_EQ(RawPixels(), c.TopDown);
    for (BYTE index : RawPixels()) {
      if (!Window().Is8Bit || index != 255) continue;
      const RGBQUAD& white = Window().ColorTable[255];
      EXPECT_EQ(std::vector<BYTE>({white.rgbBlue, white.rgbGreen, white.rgbRed}), std::vector<BYTE>(3, 255));
      EXPECT_EQ(Window().NumColors, 256u);
      break;
    }
  }
}

TEST_F(TargaReadTest, CutFilesAskAndNoDropsThePicture) {
  for (const CutCase& c : CutCases()) {
    SCOPED_TRACE(c.Name);
    PlaceImage(1, 1, 24, {1, 2, 3});
    Headless().ClearLogs();
    Headless().QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(LoadBytes(c.File), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{CutQuestion});
    EXPECT_FALSE(Window().ImageLoaded);
    EXPECT_EQ(Window().Bits, nullptr);
  }
}

TEST_F(TargaReadTest, AColorMapThatGivesIndex255KeepsIt) {
  // A full map: the missing pixels are index 255 as the map has it.
  std::vector<BYTE> rest(256 * 3, 0);
  rest[255 * 3] = 9;
  rest.push_back(4);
  const Header h{.ColorMapType = 1, .ImageType = 1, .MapLength = 256, .MapEntrySize = 24, .Width = 2, .PixelSize = 8};
  Headless().QueueMessageBoxAnswer(IDYES);
  ASSERT_EQ(LoadBytes(TargaFile(h, rest)), 1);
  EXPECT_EQ(RawPixels(), (std::vector<BYTE>{4, 255}));
  EXPECT_EQ(Window().ColorTable[255].rgbBlue, 9);
  EXPECT_EQ(Window().ColorTable[255].rgbRed, 0);
}

TEST_F(TargaReadTest, WholeFilesAskNothingWhateverFollowsThem) {
  // Exactly the pixels, then with bytes after them; plain and run-length.
  const Header plain{.ImageType = 3, .Width = 2, .Height = 2, .PixelSize = 8};
  const Header rle{.ImageType = 11, .Width = 2, .Height = 2, .PixelSize = 8};
  const std::vector<std::vector<BYTE>> files = {
      TargaFile(plain, {1, 2, 3, 4}),
      TargaFile(plain, {1, 2, 3, 4, 9, 9}),
      TargaFile(rle, {0x83, 1}),
      TargaFile(rle, {0x01, 3, 4, 0x81, 1, 0, 0}),
  };
  for (const auto& file : files) {
    Headless().ClearLogs();
    ASSERT_EQ(LoadBytes(file), 1);
    EXPECT_TRUE(Messages().empty());
  }
}

// --- Color maps and gray ---

std::vector<BYTE> MapEntries(int count) {
  std::vector<BYTE> bytes;
  for (int i = 0; i < count; ++i)
    bytes.insert(bytes.end(), {static_cast<BYTE>(i), static_cast<BYTE>(2 * i), static_cast<BYTE>(255 - i)});
  return bytes;
}

TEST_F(TargaReadTest, ColorMappedFileUsesItsMap) {
  // Gray pixels index a map too when the file carries one.
  for (int type : {1, 3}) {
    SCOPED_TRACE(type);
    std::vector<BYTE> rest = {'I', 'D'};
    const std::vector<BYTE> map = MapEntries(3);
    rest.insert(rest.end(), map.begin(), map.end());
    rest.insert(rest.end(), {2, 0, 1, 2});
    const Header h{.IdLength = 2,
                   .ColorMapType = 1,
                   .ImageType = type,
                   .MapLength = 3,
                   .MapEntrySize = 24,
                   .Width = 2,
                   .Height = 2,
                   .PixelSize = 8};
    ASSERT_EQ(LoadBytes(TargaFile(h, rest)), 1);
    TImageWindow& w = Window();
    EXPECT_TRUE(w.Is8Bit);
    EXPECT_EQ(w.NumColors, 3u);
    EXPECT_EQ(w.ColorTableSize, 12u);
    EXPECT_EQ(w.DibHeader.biClrUsed, 3u);
    EXPECT_EQ(w.RowBytes, 4);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(w.ColorTable[i].rgbBlue, i);
      EXPECT_EQ(w.ColorTable[i].rgbGreen, 2 * i);
      EXPECT_EQ(w.ColorTable[i].rgbRed, 255 - i);
      EXPECT_EQ(w.ColorTable[i].rgbReserved, 0);
    }
    EXPECT_EQ(RawPixels(), (std::vector<BYTE>{1, 2, 2, 0}));
  }
}

// Maps of 15- and 16-bit entries widen through the 5-bit table (the top bit of a
// word is not used); 32-bit entries drop their fourth byte.
TEST_F(TargaReadTest, ColorMapsOfOtherEntrySizesBecomeTheColorTable) {
  struct Case {
    int entrySize;
    std::vector<BYTE> entries;
  };
  const Case cases[] = {
      {15, {0xFF, 0x7F, 0x21, 0x04, 0x1F, 0x80}},
      {16, {0xFF, 0xFF, 0x21, 0x84, 0x1F, 0x00}},
      {32, {255, 255, 255, 0, 8, 8, 8, 0x80, 255, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entrySize);
    std::vector<BYTE> rest = c.entries;
    rest.insert(rest.end(), {2, 0, 1, 2});
    const Header h{.ColorMapType = 1,
                   .ImageType = 1,
                   .MapLength = 3,
                   .MapEntrySize = c.entrySize,
                   .Width = 2,
                   .Height = 2,
                   .PixelSize = 8};
    ASSERT_EQ(LoadBytes(TargaFile(h, rest)), 1);
    EXPECT_TRUE(Messages().empty());
    TImageWindow& w = Window();
    EXPECT_TRUE(w.Is8Bit);
    EXPECT_EQ(w.NumColors, 3u);
    const RGBQUAD expected[3] = {{255, 255, 255, 0}, {8, 8, 8, 0}, {255, 0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(w.ColorTable[i].rgbBlue, expected[i].rgbBlue) << i;
      EXPECT_EQ(w.ColorTable[i].rgbGreen, expected[i].rgbGreen) << i;
      EXPECT_EQ(w.ColorTable[i].rgbRed, expected[i].rgbRed) << i;
      EXPECT_EQ(w.ColorTable[i].rgbReserved, 0) << i;
    }
    EXPECT_EQ(RawPixels(), (std::vector<BYTE>{1, 2, 2, 0}));
  }
}

TEST_F(TargaReadTest, GrayFileGetsAGrayTable) {
  for (int read8Bit : {0, 1}) {
    SCOPED_TRACE(read8Bit);
    Window().Read8Bit = static_cast<std::int16_t>(read8Bit);
    ASSERT_EQ(LoadBytes(TargaFile(Header{.ImageType = 3, .Width = 3, .PixelSize = 8}, {0, 128, 255})), 1);
    TImageWindow& w = Window();
    EXPECT_TRUE(w.Is8Bit);
    EXPECT_EQ(w.NumColors, 256u);
    EXPECT_EQ(w.DibHeader.biClrUsed, 256u);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(w.ColorTable[i].rgbRed, i);
      EXPECT_EQ(w.ColorTable[i].rgbGreen, i);
      EXPECT_EQ(w.ColorTable[i].rgbBlue, i);
    }
    EXPECT_EQ(RawPixels(), (std::vector<BYTE>{0, 128, 255}));
  }
}

TEST_F(TargaReadTest, TrueColorFileSkipsItsColorMap) {
  // A map of 300 16-bit entries would be refused for a color-mapped file; here the
  // pixels do not index it.
  std::vector<BYTE> rest(600, 0xAB);
  rest.insert(rest.end(), {1, 2, 3});
  const Header h{.ColorMapType = 1, .ImageType = 2, .MapLength = 300, .MapEntrySize = 16};
  ASSERT_EQ(LoadBytes(TargaFile(h, rest)), 1);
  EXPECT_FALSE(Window().Is8Bit);
  EXPECT_EQ(Window().NumColors, 0u);
  EXPECT_EQ(RawPixels(), (std::vector<BYTE>{1, 2, 3}));
}

// --- Quantizing loads ---

TEST_F(TargaReadTest, TrueColorWithRead8BitGoesThroughTheColorCube) {
  Window().Read8Bit = 1;
  // 4 x 2: a black row over a white one, stored bottom-up, 32-bit run-length.
  const std::vector<BYTE> data = {0x83, 255, 255, 255, 0, 0x83, 0, 0, 0, 0};
  ASSERT_EQ(LoadBytes(TargaFile(Header{.ImageType = 10, .Width = 4, .Height = 2, .PixelSize = 32}, data)), 1);
  TImageWindow& w = Window();
  EXPECT_TRUE(w.Is8Bit);
  EXPECT_EQ(w.NumColors, 256u);
  EXPECT_EQ(w.ColorTableSize, 1024u);
  EXPECT_EQ(w.DibHeader.biBitCount, 8);
  EXPECT_EQ(w.RowBytes, 4);
  EXPECT_EQ(RawPixels(), (std::vector<BYTE>{0, 0, 0, 0, 255, 255, 255, 255}));
  // The table is the cube's.
  RGBQUAD cube[256]{};
  ColorCube::WritePalette(cube);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(w.ColorTable[i].rgbRed, cube[i].rgbRed) << i;
    EXPECT_EQ(w.ColorTable[i].rgbGreen, cube[i].rgbGreen) << i;
    EXPECT_EQ(w.ColorTable[i].rgbBlue, cube[i].rgbBlue) << i;
  }
}

TEST_F(TargaReadTest, QuantizingLoadConvertsRowsInFileOrder) {
  // The cube's error diffusion runs in the order the file stores its rows.
  Window().Read8Bit = 1;
  const int width = 5, height = 3;
  std::vector<BYTE> pixels;
  for (int i = 0; i < width * height; ++i)
    pixels.insert(pixels.end(),
                  {static_cast<BYTE>(i * 17), static_cast<BYTE>(128 + i), static_cast<BYTE>(200 - i * 9)});
  ASSERT_EQ(LoadBytes(TargaFile(Header{.Width = width, .Height = height, .Descriptor = 0x20}, pixels)), 1);
  const std::vector<BYTE> loaded = RawPixels();

  ColorCube cube;
  ASSERT_TRUE(cube.Start(width));
  std::vector<BYTE> expected(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) cube.ConvertRow(&expected[y * width], &pixels[y * width * 3]);
  cube.End();
  EXPECT_EQ(loaded, expected);
}

TEST_F(TargaReadTest, ColorMappedFileIsNotQuantized) {
  Window().Read8Bit = 1;
  std::vector<BYTE> rest = MapEntries(2);
  rest.insert(rest.end(), {1, 0});
  const Header h{.ColorMapType = 1, .ImageType = 1, .MapLength = 2, .MapEntrySize = 24, .Width = 2, .PixelSize = 8};
  ASSERT_EQ(LoadBytes(TargaFile(h, rest)), 1);
  EXPECT_EQ(Window().NumColors, 2u);
  EXPECT_EQ(RawPixels(), (std::vector<BYTE>{1, 0}));
}

// --- Refusals ---

struct RefusalCase {
  const char* Name;
  std::vector<BYTE> File;
  const char* Message;
};

std::vector<RefusalCase> RefusalCases() {
  const char* invalid = "Invalid or unsupported Targa file";
  const char* eof = "Premature EOF in Targa file";
  const std::vector<BYTE> pixel = {1, 2, 3};
  auto mapped = [](int length, int entrySize, int first) {
    return Header{.ColorMapType = 1,
                  .ImageType = 1,
                  .FirstIndex = first,
                  .MapLength = length,
                  .MapEntrySize = entrySize,
                  .PixelSize = 8};
  };
  std::vector<RefusalCase> cases = {
      {"17 bytes", std::vector<BYTE>(17, 0), "Unexpected end of file"},
      {"empty file", {}, "Unexpected end of file"},
      {"map type 2", TargaFile(Header{.ColorMapType = 2}, pixel), invalid},
      {"pixel size 12", TargaFile(Header{.PixelSize = 12}, pixel), invalid},
      {"pixel size 0", TargaFile(Header{.PixelSize = 0}, pixel), invalid},
      {"pixel size 40", TargaFile(Header{.PixelSize = 40}, pixel), invalid},
      {"interleave 0x40", TargaFile(Header{.Descriptor = 0x40}, pixel), invalid},
      {"interleave 0x80", TargaFile(Header{.Descriptor = 0x80}, pixel), invalid},
      {"type 0", TargaFile(Header{.ImageType = 0}, pixel), invalid},
      {"type 4", TargaFile(Header{.ImageType = 4}, pixel), invalid},
      {"type 12", TargaFile(Header{.ImageType = 12}, pixel), invalid},
      {"type 32", TargaFile(Header{.ImageType = 32}, pixel), invalid},
      {"true color of 8 bits", TargaFile(Header{.ImageType = 2, .PixelSize = 8}, pixel), invalid},
      {"gray of 16 bits", TargaFile(Header{.ImageType = 3, .PixelSize = 16}, pixel), invalid},
      {"color-mapped of 24 bits",
       TargaFile(Header{.ColorMapType = 1, .ImageType = 1, .MapLength = 1, .MapEntrySize = 24}, pixel), invalid},
      {"color-mapped without map type",
       TargaFile(Header{.ImageType = 1, .MapLength = 1, .MapEntrySize = 24, .PixelSize = 8}, pixel), invalid},
      {"map type 1 of length 0", TargaFile(Header{.ColorMapType = 1}, pixel), invalid},
      {"width 0", TargaFile(Header{.Width = 0}, pixel), invalid},
      {"height 0", TargaFile(Header{.Height = 0}, pixel), invalid},
      {"map of 300 entries", TargaFile(mapped(300, 24, 0), std::vector<BYTE>(901, 0)), "Colormap too large"},
      {"map from index 1", TargaFile(mapped(2, 24, 1), std::vector<BYTE>(7, 0)), "Colormap too large"},
      {"8-bit map", TargaFile(mapped(2, 8, 0), std::vector<BYTE>(3, 0)), "Unsupported Targa colormap format"},
      {"20-bit map", TargaFile(mapped(2, 20, 0), std::vector<BYTE>(7, 0)), "Unsupported Targa colormap format"},
      {"16-bit map cut", TargaFile(mapped(2, 16, 0), std::vector<BYTE>(3, 0)), eof},
      {"ID field cut", TargaFile(Header{.IdLength = 10}, {1, 2, 3}), eof},
      {"map cut", TargaFile(mapped(4, 24, 0), std::vector<BYTE>(11, 0)), eof},
      {"skipped map cut",
       TargaFile(Header{.ColorMapType = 1, .MapLength = 4, .MapEntrySize = 24}, std::vector<BYTE>(11, 0)), eof},
  };
  return cases;
}

TEST_F(TargaReadTest, RefusedFilesShowTheirMessage) {
  for (const RefusalCase& c : RefusalCases()) {
    SCOPED_TRACE(c.Name);
    Headless().ClearLogs();
    EXPECT_EQ(LoadBytes(c.File), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.Message});
    EXPECT_FALSE(Window().ImageLoaded);
  }
}

TEST_F(TargaReadTest, MissingFileCannotBeOpened) {
  const std::string path = TempPath("absent.tga");
  EXPECT_EQ(Load(path), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can't open: " + path + "\nNo such file or directory."});
}

// A header that is refused leaves the image on display; once the file has been
// recognized, a failure leaves none.
TEST_F(TargaReadTest, RefusedHeaderKeepsThePreviousImage) {
  PlaceImage(2, 1, 24, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(LoadBytes(TargaFile(Header{.ImageType = 4}, {1, 2, 3})), 0);
  ASSERT_TRUE(Window().ImageLoaded);
  EXPECT_EQ(RawPixels(), (std::vector<BYTE>{1, 2, 3, 4, 5, 6}));

  // The color map check also comes before the image is discarded.
  const Header tooLarge{.ColorMapType = 1, .ImageType = 1, .MapLength = 300, .MapEntrySize = 24, .PixelSize = 8};
  EXPECT_EQ(LoadBytes(TargaFile(tooLarge, std::vector<BYTE>(901, 0))), 0);
  ASSERT_TRUE(Window().ImageLoaded);
  EXPECT_EQ(RawPixels(), (std::vector<BYTE>{1, 2, 3, 4, 5, 6}));

  const Header cutMap{.ColorMapType = 1, .ImageType = 1, .MapLength = 4, .MapEntrySize = 24, .PixelSize = 8};
  EXPECT_EQ(LoadBytes(TargaFile(cutMap, {1, 2, 3})), 0);
  EXPECT_FALSE(Window().ImageLoaded);
  EXPECT_EQ(Window().Bits, nullptr);
}

TEST_F(TargaReadTest, ImageAboveTheSizeLimitIsRefusedAndTheImageStays) {
  PlaceImage(1, 1, 24, {1, 2, 3});
  EXPECT_EQ(LoadBytes(TargaFile(Header{.Width = 65535, .Height = 65535}, {1, 2, 3})), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Image too large: 65535 x 65535 pixels (limit 268435456)."});
  EXPECT_TRUE(Window().ImageLoaded);
}

TEST_F(TargaReadTest, RowPaddingIsCleared) {
  // Width 1 at 24 bits: rows of 4 bytes, the fourth is padding.
  ASSERT_EQ(LoadBytes(TargaFile(Header{.Width = 1, .Height = 2}, {1, 2, 3, 4, 5, 6})), 1);
  const BYTE* bits = Window().Bits;
  EXPECT_EQ(std::vector<BYTE>(bits, bits + 8), (std::vector<BYTE>{1, 2, 3, 0, 4, 5, 6, 0}));
}

// --- Progress and cancelling ---

std::vector<BYTE> TallGrayFile(int height) {
  return TargaFile(Header{.ImageType = 3, .Width = 8, .Height = height, .PixelSize = 8},
                   std::vector<BYTE>(static_cast<std::size_t>(8) * height, 77));
}

TEST_F(TargaReadTest, ProgressIsReportedOncePerPercent) {
  WriteFileBytes(TempPath("tall.tga"), TallGrayFile(300));
  std::set<std::string> captions;
  Headless().When(
      [this, &captions] {
        captions.insert(Caption());
        return false;
      },
      [] {});
  const int pumpsBefore = Headless().PumpCount();
  ASSERT_EQ(Load(TempPath("tall.tga")), 1);
  // 300 rows: the percentages 0 to 99, each shown, far fewer reports than rows.
  int percentages = 0;
  for (const std::string& caption : captions)
    if (caption.find(": 1/1 ") != std::string::npos) ++percentages;
  EXPECT_EQ(percentages, 100);
  EXPECT_LT(Headless().PumpCount() - pumpsBefore, 300);
}

TEST_F(TargaReadTest, CancelledLoadLeavesNoImage) {
  PlaceImage(1, 1, 24, {1, 2, 3});
  WriteFileBytes(TempPath("tall.tga"), TallGrayFile(400));
  Headless().QueueMessageBoxAnswer(IDYES);
  Headless().AtPump(20, [this] { win::input::ChooseMenuCommand(Hwnd(), CM_CANCEL); });
  EXPECT_EQ(Load(TempPath("tall.tga")), 0);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);  // only the confirmation
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "Are you sure you want to cancel ?");
  EXPECT_FALSE(Window().ImageLoaded);
  EXPECT_EQ(Window().Bits, nullptr);
  // The next load works.
  ASSERT_EQ(Load(TempPath("tall.tga")), 1);
  EXPECT_EQ(Window().Height, 400);
}

}  // namespace
