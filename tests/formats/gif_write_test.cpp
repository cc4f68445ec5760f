// The GIF writer: header bytes, the code stream, files read back by our reader and by
// Pillow, the 24-bit path through the cube, and saves that fail or are cancelled.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/commands.h"
#include "formats/gif/gif.h"
#include "formats/quantizer/colorcube.h"
#include "gif_streams.h"
#include "gif_support.h"
#include "tests/support/fixture.h"

using namespace giftest;

namespace {

std::vector<RGBQUAD> Quads(int n) {
  std::vector<RGBQUAD> q;
  for (const Rgb& c : Palette(n)) q.push_back({c.b, c.g, c.r, 0});
  return q;
}

// Pixels that repeat little: a xorshift sequence below colors.
std::vector<BYTE> Noise(std::size_t count, int colors, std::uint32_t seed = 2463534242u) {
  std::vector<BYTE> v(count);
  for (BYTE& p : v) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    p = static_cast<BYTE>(seed % static_cast<std::uint32_t>(colors));
  }
  return v;
}

std::string Hex(const BYTE* p, std::size_t n) {
  std::string s;
  char buf[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", p[i]);
    s += buf;
  }
  return s;
}

class GifWriteTest : public ProgramTest {
 protected:
  // File Save as with the GIF entry.
  void SaveAs(const std::string& path) {
    Headless().QueueFileDialogAnswer({path, 4});
    Command(CM_FILESAVEAS);
  }

  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : Headless().MessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  std::set<std::string> FilesInTempDir() {
    std::set<std::string> names;
    if (DIR* d = opendir(TempDir().c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != ".." && n != "windir") names.insert(n);
      }
      closedir(d);
    }
    return names;
  }

  // Saves the 8-bit image on display, then checks that our reader and Pillow read
  // the file back to the same indexes, with the colors extended by black entries to
  // a power of two.
  // Saves the image as name and checks what follows the 256-color header, the color
  // table and the image descriptor: its length and its FNV-1a hash.
  void ExpectCodeStream(const std::string& name, std::size_t bytes, std::uint64_t hash) {
    const std::string path = TempPath(name);
    SaveAs(path);
    const Bytes file = ReadFileBytes(path);
    const std::size_t start = 13 + 768 + 11;
    ASSERT_GT(file.size(), start);
    EXPECT_EQ(file.size() - start, bytes);
    EXPECT_EQ(Fnv1a64(file.data() + start, file.size() - start), hash);
  }

  void ExpectRoundTrip(const std::string& name) {
    const TImageWindow& w = Window();
    const std::vector<BYTE> pixels = TopDownIndexes(w);
    const LONG width = w.Width, height = w.Height;
    int colors = 2;
    const int used = std::max<int>(static_cast<int>(w.NumColors), *std::max_element(pixels.begin(), pixels.end()) + 1);
    while (colors < used) colors *= 2;
    std::string palette = ColorsHex(w, static_cast<int>(w.NumColors));
    for (int i = static_cast<int>(w.NumColors); i < colors; ++i) palette += "000000";

    const std::string path = TempPath(name);
    SaveAs(path);
    ASSERT_TRUE(FileExists(path));
    EXPECT_TRUE(BoxTexts().empty());

    if (auto pillow = PillowRead(path)) {
      EXPECT_EQ(pillow->Width, width);
      EXPECT_EQ(pillow->Height, height);
      EXPECT_EQ(pillow->IndexHash, Fnv1a64(pixels.data(), pixels.size())) << "Pillow reads other indexes";
      EXPECT_EQ(pillow->PaletteHex, palette);
    } else if (!PillowPython().empty()) {
      ADD_FAILURE() << "Pillow refuses " << path;
    }

    ASSERT_NE(Window().OpenNamedFile(path.c_str()), 0);
    EXPECT_EQ(Window().Width, width);
    EXPECT_EQ(Window().Height, height);
    EXPECT_EQ(TopDownIndexes(Window()), pixels);
    EXPECT_EQ(Window().NumColors, static_cast<DWORD>(colors));
    EXPECT_EQ(ColorsHex(Window(), colors), palette);
    EXPECT_TRUE(BoxTexts().empty());
  }
};

TEST_F(GifWriteTest, HeaderFollowsTheColorCount) {
  struct Case {
    int colors;
    BYTE flags;
    int tableEntries;
    int codeSize;
  };
  const Case cases[] = {{256, 0xF7, 256, 8}, {2, 0x80, 2, 2}, {17, 0xC4, 32, 5}, {3, 0x91, 4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colors);
    const std::vector<RGBQUAD> quads = Quads(c.colors);
    PlaceImage(300, 2, 8, Noise(600, c.colors), quads);
    const std::string path = TempPath("h" + std::to_string(c.colors) + ".gif");
    SaveAs(path);
    const Bytes file = ReadFileBytes(path);
    ASSERT_GT(file.size(), 13u + 3u * c.tableEntries + 11u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "GIF87a");
    EXPECT_EQ(Hex(file.data() + 6, 7), Hex(std::vector<BYTE>{0x2C, 0x01, 2, 0, c.flags, 0, 0}.data(), 7));
    std::string table;
    for (int i = 0; i < c.tableEntries; ++i) {
      const RGBQUAD q = i < c.colors ? quads[static_cast<std::size_t>(i)] : RGBQUAD{0, 0, 0, 0};
      table += Hex(std::vector<BYTE>{q.rgbRed, q.rgbGreen, q.rgbBlue}.data(), 3);
    }
    EXPECT_EQ(Hex(file.data() + 13, 3u * c.tableEntries), table);
    const std::size_t d = 13u + 3u * c.tableEntries;
    EXPECT_EQ(Hex(file.data() + d, 11),
              Hex(std::vector<BYTE>{',', 0, 0, 0, 0, 0x2C, 0x01, 2, 0, 0, static_cast<BYTE>(c.codeSize)}.data(), 11));
    EXPECT_EQ(Hex(file.data() + file.size() - 2, 2), "003b");
  }
}

TEST_F(GifWriteTest, OnePixelIsClearPixelEndInOneSubBlock) {
  PlaceImage(1, 1, 8, {1}, Quads(2));
  const std::string path = TempPath("one.gif");
  SaveAs(path);
  const Bytes file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), 13u + 6u + 11u + 5u);
  // Codes 4, 1, 5 at 3 bits: 100 001 101, least significant bit first.
  EXPECT_EQ(Hex(file.data() + 19, 16),
            "2c000000000100010000"
            "02024c01003b");
}

TEST_F(GifWriteTest, AFullTableIsClearedAtTwelveBits) {
  PlaceImage(300, 300, 8, Noise(90000, 256), Quads(256));
  const std::string path = TempPath("noise.gif");
  SaveAs(path);
  const Bytes file = ReadFileBytes(path);
  ASSERT_GT(file.size(), 13u + 768u + 11u);
  const Bytes data(file.begin() + 13 + 768 + 11, file.end());
  const std::vector<ReadCode> codes = ReadCodes(8, data);
  ASSERT_GT(codes.size(), 3842u);
  EXPECT_EQ(codes[0].Code, 256);
  // Data codes 1 to 3838 assign entries 258 to 4095; the next new string, after code
  // 3839, brings the clear, still at 12 bits, and the codes start again at 9.
  for (std::size_t i = 1; i < 3840; ++i) {
    ASSERT_NE(codes[i].Code, 256) << "code " << i;
    ASSERT_NE(codes[i].Code, 257) << "code " << i;
  }
  EXPECT_EQ(codes[3839].Width, 12);
  EXPECT_EQ(codes[3840].Code, 256);
  EXPECT_EQ(codes[3840].Width, 12);
  EXPECT_EQ(codes[3841].Width, 9);
  EXPECT_EQ(codes.back().Code, 257);
}

// The code stream is pinned: stretches of noise among short repeating runs fill the
// table several times over, so any change in which strings the compressor finds, or
// when it clears, shows in the bytes.
TEST_F(GifWriteTest, TheCodeStreamOfAMixedPictureIsFixed) {
  constexpr LONG width = 400, height = 300;
  const std::vector<BYTE> noise = Noise(width * height, 256);
  std::vector<BYTE> pixels(noise.size());
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = (i / 7) % 3 == 0 ? noise[i] : static_cast<BYTE>((i / 13 + i / 4000) % 6);
  PlaceImage(width, height, 8, pixels, Quads(256));
  ExpectCodeStream("mixed.gif", 71433u, 0x229d04519b106672ull);
}

// Long runs of one value, some longer than every run string the table can hold before
// it clears, among bands of two values and noise: pinned as well, since the
// compressor takes the strings of runs by a shortcut of their own.
TEST_F(GifWriteTest, TheCodeStreamOfLongRunsIsFixed) {
  constexpr LONG width = 1000, height = 1200;
  const std::vector<BYTE> noise = Noise(width * height, 256, 3);
  std::vector<BYTE> pixels(noise.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::size_t band = i / 150000;
    if (band % 4 == 0)
      pixels[i] = static_cast<BYTE>(band);  // 150000 of one value
    else if (band % 4 == 1)
      pixels[i] = static_cast<BYTE>((i / 37) % 2 ? 200 : 201);
    else if (band % 4 == 2)
      pixels[i] = (i / 500) % 5 == 0 ? noise[i] : static_cast<BYTE>((i / 900) % 3);
    else
      pixels[i] = noise[i];
  }
  PlaceImage(width, height, 8, pixels, Quads(256));
  ExpectCodeStream("runs.gif", 515336u, 0x0f6704de7cd01685ull);
  ExpectRoundTrip("runs.gif");
}

TEST_F(GifWriteTest, FilesReadBackThroughOurReaderAndPillow) {
  struct Case {
    const char* name;
    LONG width, height;
    std::vector<BYTE> pixels;
    int colors;
  };
  std::vector<BYTE> stripes;
  for (int i = 0; i < 33 * 9; ++i) stripes.push_back(static_cast<BYTE>((i / 5) % 17));
  const Case cases[] = {
      {"two.gif", 7, 5, Noise(35, 2), 2},
      {"seventeen.gif", 33, 9, stripes, 17},
      {"noise.gif", 300, 300, Noise(90000, 256, 7), 256},
      {"flat.gif", 640, 200, std::vector<BYTE>(128000, 9), 16},
      {"one.gif", 1, 1, {0}, 2},
      {"column.gif", 1, 1000, Noise(1000, 4), 4},
      // Indexes beyond the color count (a file's stray values) are kept.
      {"beyond.gif", 4, 2, {0, 1, 200, 1, 0, 0, 255, 1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceImage(c.width, c.height, 8, c.pixels, Quads(c.colors));
    Headless().ClearLogs();
    ExpectRoundTrip(c.name);
  }
}

TEST_F(GifWriteTest, AnEightBitSaveLeavesTheRecordAlone) {
  PlaceImage(5, 3, 8, Noise(15, 6), Quads(6));
  const TImageWindow& w = Window();
  const std::vector<BYTE> bits(w.Bits, w.Bits + w.ImageSize);
  const std::string colors = ColorsHex(w, 256);
  SaveAs(TempPath("a.gif"));
  EXPECT_EQ(std::vector<BYTE>(w.Bits, w.Bits + w.ImageSize), bits);
  EXPECT_EQ(ColorsHex(w, 256), colors);
  EXPECT_EQ(w.NumColors, 6u);
}

TEST_F(GifWriteTest, TwentyFourBitImagesGoThroughTheCubeInTwoPasses) {
  const LONG width = 40, height = 30;
  std::vector<BYTE> bgr;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x)
      bgr.insert(bgr.end(), {static_cast<BYTE>(x * 6), static_cast<BYTE>(128 + y), static_cast<BYTE>(255 - x * 3 - y)});
  PlaceImage(width, height, 24, bgr);
  const std::vector<BYTE> bits(Window().Bits, Window().Bits + Window().ImageSize);

  // The cube's indexes, rows from the top, the first left to right.
  ColorCube cube;
  ASSERT_TRUE(cube.Start(width));
  std::vector<BYTE> expected(static_cast<std::size_t>(width * height));
  for (LONG y = 0; y < height; ++y)
    cube.ConvertRow(expected.data() + y * width, bgr.data() + static_cast<std::size_t>(y * width * 3));
  cube.End();
  RGBQUAD cubeColors[256] = {};
  ColorCube::WritePalette(cubeColors);
  std::string palette;
  for (const RGBQUAD& q : cubeColors) palette += Hex(std::vector<BYTE>{q.rgbRed, q.rgbGreen, q.rgbBlue}.data(), 3);

  std::vector<std::string> captions;
  for (const char* pass : {"1/2", "2/2"})
    Headless().When([this, pass] { return Caption().find(pass) != std::string::npos; },
                    [this, &captions] { captions.push_back(Caption()); });
  const std::string path = TempPath("cube.gif");
  SaveAs(path);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(captions, (std::vector<std::string>{"Paxim 1.5 - cube.gif: 1/2   0%", "Paxim 1.5 - cube.gif: 2/2   0%"}));

  // The record keeps its pixels and reports the cube's 256 colors.
  const TImageWindow& w = Window();
  EXPECT_EQ(w.Is8Bit, 0);
  EXPECT_EQ(w.NumColors, 256u);
  EXPECT_EQ(ColorsHex(w, 256), palette);
  EXPECT_EQ(std::vector<BYTE>(w.Bits, w.Bits + w.ImageSize), bits);

  const Bytes file = ReadFileBytes(path);
  ASSERT_GT(file.size(), 13u);
  EXPECT_EQ(file[10], 0xF7);
  if (auto pillow = PillowRead(path)) {
    EXPECT_EQ(pillow->IndexHash, Fnv1a64(expected.data(), expected.size()));
    EXPECT_EQ(pillow->PaletteHex, palette);
  }
  ASSERT_NE(Window().OpenNamedFile(path.c_str()), 0);
  EXPECT_EQ(TopDownIndexes(Window()), expected);
  EXPECT_EQ(ColorsHex(Window(), 256), palette);
}

TEST_F(GifWriteTest, ACancelledSaveLeavesNothingAndKeepsAnEarlierFile) {
  struct Case {
    const char* what;
    int bits;
    const char* cancelAt;
    bool earlierFile;
  };
  const Case cases[] = {
      {"8-bit, new file", 8, "1/1  40%", false},
      {"8-bit, over an earlier file", 8, "1/1  40%", true},
      {"24-bit while quantizing", 24, "1/2  20%", true},
      {"24-bit while compressing", 24, "2/2  60%", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LONG width = 64, height = 100;
    PlaceImage(width, height, c.bits, Noise(static_cast<std::size_t>(width * height * (c.bits / 8)), 256),
               c.bits == 8 ? Quads(256) : std::vector<RGBQUAD>{});
    const std::string path = TempPath("target.gif");
    const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    std::remove(path.c_str());
    if (c.earlierFile) WriteFileBytes(path, earlier);
    const std::set<std::string> before = FilesInTempDir();

    Headless().ClearLogs();
    Headless().When([this, &c] { return Caption().find(c.cancelAt) != std::string::npos; },
                    [this] {
                      Headless().QueueMessageBoxAnswer(IDYES);
                      PostMessage(Hwnd(), WM_COMMAND, CM_CANCEL, 0);
                    });
    SaveAs(path);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Are you sure you want to cancel ?"});
    EXPECT_EQ(FilesInTempDir(), before);
    if (c.earlierFile) {
      EXPECT_EQ(ReadFileBytes(path), earlier);
    }
    EXPECT_EQ(Window().ImageLoaded, 1);
    EXPECT_EQ(Window().Operation.Code(), 0);
  }
  // A cancel once no save is under way asks nothing, and the next save is not
  // cancelled by the one before.
  Headless().ClearLogs();
  PostMessage(Hwnd(), WM_COMMAND, CM_CANCEL, 0);
  RunUntilIdle();
  EXPECT_TRUE(BoxTexts().empty());
  const std::string path = TempPath("after.gif");
  SaveAs(path);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_TRUE(FileExists(path));
}

TEST_F(GifWriteTest, AFullDiskReportsAWriteErrorAndLeavesNothing) {
  PlaceImage(300, 300, 8, Noise(90000, 256), Quads(256));
  const std::string earlierPath = TempPath("earlier.gif");
  const Bytes earlier(100, 'x');
  WriteFileBytes(earlierPath, earlier);
  const std::set<std::string> before = FilesInTempDir();

  for (const std::string& target : {TempPath("new.gif"), earlierPath}) {
    SCOPED_TRACE(target);
    // No file may grow beyond 4 KB: the save fails part-way.
    const int result = InChildWithFileSizeLimit(4096, [&] {
      Headless().ClearLogs();
      SaveAs(target);
      return BoxTexts() == std::vector<std::string>{"Output file write error\nFile too large."} ? 0 : 1;
    });
    EXPECT_EQ(result, 0) << "the save did not report the write error";
    EXPECT_EQ(FilesInTempDir(), before);
    EXPECT_EQ(ReadFileBytes(earlierPath), earlier);
  }
}

TEST_F(GifWriteTest, RefusedSavesWriteNothing) {
  // A directory that does not exist.
  PlaceImage(2, 2, 8, {0, 1, 1, 0}, Quads(2));
  const std::string missing = TempPath("no/such/dir.gif");
  SaveAs(missing);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Can't create " + missing + "\nNo such file or directory."});

  // Wider than the file's 16-bit fields.
  Headless().ClearLogs();
  PlaceImage(70000, 1, 8, std::vector<BYTE>(70000, 1), Quads(2));
  const std::set<std::string> before = FilesInTempDir();
  SaveAs(TempPath("wide.gif"));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Image too large for a GIF file"});
  EXPECT_EQ(FilesInTempDir(), before);
}

}  // namespace
