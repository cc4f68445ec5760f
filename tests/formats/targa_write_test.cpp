// The Targa writer: the bytes it writes, reading its files back, Pillow's reading of
// them, and what a failed or cancelled save leaves behind.
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands.h"
#include "platform/win/input.h"
#include "targa_testfiles.h"

namespace {

using targatest::Rgb;

// Pictures with known bytes are placed in the window and saved through the format's writer; the
// file is then compared with literal headers, with the window's record or with another decoder's
// result. The window's record is the shared state: saving reads it and loading replaces it, so a
// test that loads again takes its expected values first. A save runs to its end inside one call,
// so a cancel and the answer to its question are queued beforehand. Tests that look for leftover
// files work in a directory of their own.
class TargaWriteTest : public targatest::TargaTest {
 protected:
  // An 8-bit image of 5 x 3 pixels and 16 colors; pixel (x, y) = (x + 5y) mod 16.
  void PlaceSixteenColors() {
    std::vector<BYTE> pixels;
    // The value is the pixel's position, so pixel (2, 1) holds 2 + 5 = 7. Fifteen pixels end at
    // index 14, which leaves color 15 unused but still in the table.
    for (int i = 0; i < 15; ++i) pixels.push_back(static_cast<BYTE>(i % 16));
    std::vector<RGBQUAD> colors;
    // RGBQUAD lists blue, green, red: color 2 is blue 32, green 253, red 6, so exchanged channels
    // show up.
    for (int i = 0; i < 16; ++i)
      colors.push_back(RGBQUAD{static_cast<BYTE>(i * 16), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0});
    PlaceImage(5, 3, 8, pixels, colors);
  }

  // A 24-bit image of 7 x 5 pixels (rows of 21 bytes, padded to 24) with distinct values.
  std::vector<BYTE> PlaceTrueColor() {
    std::vector<BYTE> pixels;
    // The values wrap at 256, yet the 105 bytes all differ because 7 is odd; the last one, i =
    // 104, is 731 mod 256 = 219.
    for (int i = 0; i < 7 * 5 * 3; ++i) pixels.push_back(static_cast<BYTE>(i * 7 + 3));
    PlaceImage(7, 5, 24, pixels);
    return pixels;
  }

  // Directory order is unspecified; the callers expect a single name, so nothing is sorted.
  std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    return names;
  }
};

TEST_F(TargaWriteTest, EightBitImageWritesHeaderMapAndRows) {
  PlaceSixteenColors();
  const std::string path = TempPath("out.tga");
  ASSERT_EQ(Save(path), 1);
  EXPECT_TRUE(Messages().empty());
  const std::vector<BYTE> file = ReadFileBytes(path);
  // 81 bytes: 16 map entries of 3 bytes, 15 indexes, and nothing after them.
  ASSERT_EQ(file.size(), 18u + 48u + 15u);
  const std::vector<BYTE> header(file.begin(), file.begin() + 18);
  // Type 1 is color-mapped: 16 entries of 24 bits, then 5 x 3 pixels of 8 bits, with the low byte
  // first in 16-bit fields. Descriptor bit 0x20 says that the top row comes first.
  EXPECT_EQ(header, (std::vector<BYTE>{0, 1, 1, 0, 0, 16, 0, 24, 0, 0, 0, 0, 5, 0, 3, 0, 8, 0x20}));
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(file[18 + i * 3], Window().ColorTable[i].rgbBlue);
    EXPECT_EQ(file[18 + i * 3 + 1], Window().ColorTable[i].rgbGreen);
    EXPECT_EQ(file[18 + i * 3 + 2], Window().ColorTable[i].rgbRed);
  }
  // Rows of width bytes, top row first.
  std::vector<BYTE> rows(file.begin() + 66, file.end());
  std::vector<BYTE> expected;
  for (int i = 0; i < 15; ++i) expected.push_back(static_cast<BYTE>(i % 16));
  // The record holds its bottom row first, so the writer has to reverse the rows and drop their
  // padding to match this.
  EXPECT_EQ(rows, expected);
}

TEST_F(TargaWriteTest, TrueColorImageWritesTopDownRows) {
  const std::vector<BYTE> pixels = PlaceTrueColor();
  const std::string path = TempPath("out.tga");
  ASSERT_EQ(Save(path), 1);
  const std::vector<BYTE> file = ReadFileBytes(path);
  // 123 bytes; the 3 padding bytes of the 5 rows would make it 138.
  ASSERT_EQ(file.size(), 18u + 7u * 5u * 3u);
  EXPECT_EQ(std::vector<BYTE>(file.begin(), file.begin() + 18),
            (std::vector<BYTE>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 5, 0, 24, 0x20}));
  EXPECT_EQ(std::vector<BYTE>(file.begin() + 18, file.end()), pixels);
}

TEST_F(TargaWriteTest, SavedImagesReadBack) {
  for (int bits : {8, 24}) {
    SCOPED_TRACE(bits);
    if (bits == 8)
      PlaceSixteenColors();
    else
      PlaceTrueColor();
    // Taken before the load below, which replaces the window's image.
    const Rgb before = Picture();
    const std::vector<BYTE> raw = RawPixels();
    const DWORD colors = Window().NumColors;
    const std::string path = TempPath("back.tga");
    ASSERT_EQ(Save(path), 1);
    ASSERT_EQ(Load(path), 1);
    EXPECT_EQ(Window().Is8Bit != 0, bits == 8);
    EXPECT_EQ(Window().NumColors, colors);
    // Indexes and colors are both compared, since a reordered color table could give the same
    // colors through different indexes.
    EXPECT_EQ(RawPixels(), raw);
    EXPECT_EQ(Picture(), before);
  }
}

TEST_F(TargaWriteTest, PillowReadsTheWrittenFiles) {
  if (targatest::PillowPython().empty()) GTEST_SKIP() << "Pillow is not available";
  struct Case {
    const char* Name;
    LONG Width, Height;
    int Bits;
  };
  // Widths that leave padding in the rows, a full 256-color map, a single pixel.
  const Case cases[] = {{"8-bit 5x3", 5, 3, 8},
                        {"8-bit 33x17", 33, 17, 8},
                        {"24-bit 7x5", 7, 5, 24},
                        {"24-bit 1x1", 1, 1, 24},
                        {"24-bit 31x9", 31, 9, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int bytes = c.Bits / 8;
    std::vector<BYTE> pixels;
    // 37 is odd, so 256 successive values differ and the 561 pixels of the 33 x 17 case use the
    // whole map.
    for (LONG i = 0; i < c.Width * c.Height * bytes; ++i) pixels.push_back(static_cast<BYTE>(i * 37 + 11));
    std::vector<RGBQUAD> colors;
    if (c.Bits == 8)
      for (int i = 0; i < 256; ++i)
        colors.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i * 5), static_cast<BYTE>(255 - i), 0});
    PlaceImage(c.Width, c.Height, c.Bits, pixels, colors);
    const std::string path = TempPath("pillow.tga");
    ASSERT_EQ(Save(path), 1);
    Rgb pillow;
    ASSERT_TRUE(targatest::PillowPicture(path, pillow));
    EXPECT_EQ(pillow, Picture());
  }
}

TEST_F(TargaWriteTest, FileThatCannotBeCreated) {
  PlaceTrueColor();
  const std::string path = TempPath("no-such-dir/out.tga");
  EXPECT_EQ(Save(path), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can't create '" + path + "'\nNo such file or directory."});
}

TEST_F(TargaWriteTest, ImageTooLargeForTheHeaderIsRefused) {
  // A 16-bit header field ends at 65535; a width of 70000 would be stored as 4464.
  PlaceImage(70000, 1, 8, std::vector<BYTE>(70000, 0), {RGBQUAD{0, 0, 0, 0}});
  const std::string path = TempPath("wide.tga");
  EXPECT_EQ(Save(path), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Image too large for a Targa file"});
  EXPECT_FALSE(FileExists(path));
}

// A cancelled save leaves the file that was there before, and no temporary file.
TEST_F(TargaWriteTest, CancelledSaveKeepsTheEarlierFile) {
  const std::string dir = TempPath("save");
  std::filesystem::create_directory(dir);
  const std::string path = dir + "/picture.tga";
  WriteFileBytes(path, {1, 2, 3, 4});
  // 400 rows keep the save busy long enough for the cancel at pump 30 to arrive before it ends.
  PlaceImage(4, 400, 24, std::vector<BYTE>(4 * 400 * 3, 9));
  Headless().QueueMessageBoxAnswer(IDYES);
  Headless().AtPump(30, [this] { win::input::ChooseMenuCommand(Hwnd(), CM_CANCEL); });
  EXPECT_EQ(Save(path), 0);
  // One box only: after the confirmed cancel no error message follows.
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "Are you sure you want to cancel ?");
  EXPECT_EQ(ReadFileBytes(path), (std::vector<BYTE>{1, 2, 3, 4}));
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"picture.tga"});
  // The image is untouched.
  EXPECT_TRUE(Window().ImageLoaded);
  EXPECT_EQ(RawPixels(), std::vector<BYTE>(4 * 400 * 3, 9));
}

TEST_F(TargaWriteTest, SaveReplacesAnEarlierFile) {
  const std::string dir = TempPath("again");
  std::filesystem::create_directory(dir);
  const std::string path = dir + "/again.tga";
  // Longer than the 123 bytes of the new file, so a tail left from the old one would show in the
  // size.
  WriteFileBytes(path, std::vector<BYTE>(1000, 7));
  PlaceTrueColor();
  ASSERT_EQ(Save(path), 1);
  EXPECT_EQ(ReadFileBytes(path).size(), 18u + 7u * 5u * 3u);
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"again.tga"});
}

}  // namespace
