// What every reader and writer of the format table promises, checked row by row: a
// format that joins the table joins these tests.
#include <dirent.h>
#include <string>
#include <vector>

#include "app/commands.h"
#include "formats/formattable.h"
#include "image/imagerecord.h"
#include "platform/win/input.h"
#include "platform/win/paths.h"
#include "tests/support/fixture.h"

namespace {

std::vector<int> TableCodes() {
  std::vector<int> codes;
  for (const FileFormatEntry* f = FileFormatsBegin(); f != FileFormatsEnd(); ++f) codes.push_back(f->code);
  return codes;
}

// The first extension of the row's Open pattern ("*.bmp;*.dib" gives "bmp").
std::string ExtensionOfRow(const FileFormatEntry& f) {
  const std::string pattern = f.openPattern;
  return pattern.substr(2, pattern.find(';') == std::string::npos ? std::string::npos : pattern.find(';') - 2);
}

class FormatContractTest : public ProgramTest, public ::testing::WithParamInterface<int> {
 protected:
  const FileFormatEntry& Row() { return *FindFileFormat(GetParam()); }
  std::string File(const std::string& stem) { return TempPath(stem + "." + ExtensionOfRow(Row())); }

  // An image of noise that no format packs into a few kilobytes.
  void PlaceNoise(LONG width, LONG height, int bits) {
    std::vector<BYTE> pixels;
    unsigned seed = 12345;
    const std::size_t samples = static_cast<std::size_t>(width) * height * (bits == 8 ? 1 : 3);
    for (std::size_t i = 0; i < samples; ++i)
      pixels.push_back(static_cast<BYTE>((seed = seed * 1103515245 + 12345) >> 16));
    std::vector<RGBQUAD> colors;
    if (bits == 8)
      for (int i = 0; i < 256; ++i) colors.push_back(RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 7), 0});
    PlaceImage(width, height, bits, pixels, colors);
  }
  // Shown, as a file command leaves it.
  void ShowOldImage() {
    PlaceImage(2, 2, 8, {0, 1, 1, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}});
    Window().File.Title = "old.bmp";
    Window().UpdateCaption();
  }
  int Save(const std::string& path) {
    Window().SetOperation(Row().writeOperation);
    const int result = RunWriter(Window(), Row().code, path);
    Window().SetOperation(0);
    return result;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    if (DIR* d = opendir(TempDir().c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != ".." && n != "windir") names.push_back(n);
      }
      closedir(d);
    }
    return names;
  }
};

TEST_P(FormatContractTest, AMissingFileKeepsTheImageAndTheCaption) {
  ShowOldImage();
  const std::string caption = Caption();
  const BYTE* bits = Window().Bits;
  EXPECT_EQ(Window().OpenNamedFile(File("absent").c_str()), 0);
  EXPECT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_TRUE(Window().ImageLoaded);
  EXPECT_EQ(Window().Bits, bits);
  EXPECT_EQ(Caption(), caption);
}

// A file that no reader recognizes, named as the row's files are, is refused before
// any reader drops the picture on display.
TEST_P(FormatContractTest, AFileOfNoFormatKeepsTheImageAndTheCaption) {
  ShowOldImage();
  const std::string caption = Caption();
  const BYTE* bits = Window().Bits;
  // No format's signature, and no header any reader takes.
  WriteFileBytes(File("refused"), std::vector<BYTE>(64, 0xFF));
  EXPECT_EQ(Window().OpenNamedFile(File("refused").c_str()), 0);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  if (Row().hasSignature) {
    EXPECT_EQ(Headless().MessageBoxes()[0].text, "File type not recognized");
  }
  EXPECT_TRUE(Window().ImageLoaded);
  EXPECT_EQ(Window().Bits, bits);
  EXPECT_EQ(Caption(), caption);
}

// A full disk, made by a file size limit in a child process.
TEST_P(FormatContractTest, AFullDiskKeepsTheEarlierFileByteForByte) {
  if (!Row().writer) GTEST_SKIP() << "a format that is only read";
  const std::string path = File("earlier");
  const std::vector<BYTE> earlier(3000, 0x5A);
  WriteFileBytes(path, earlier);
  PlaceNoise(160, 160, 8);
  const int failures = InChildWithFileSizeLimit(4096, [&] {
    int failures = 0;
    if (Save(path) != 0) failures |= 1;
    if (Headless().MessageBoxes().size() != 1) failures |= 2;
    return failures;
  });
  EXPECT_EQ(failures, 0) << "1: reported success, 2: not one message";
  EXPECT_EQ(ReadFileBytes(path), earlier);
  EXPECT_EQ(Names(), std::vector<std::string>{NameOf(path)});  // no temporary file left
}

TEST_P(FormatContractTest, ACancelledSaveLeavesNoNewFile) {
  if (!Row().writeCancellable) GTEST_SKIP() << "this writer reports no progress and cannot be cancelled";
  // Large enough that every writer reports progress more than once (PNG reports per band of rows).
  PlaceNoise(1000, 1000, 24);
  Headless().QueueMessageBoxAnswer(IDYES);
  Headless().AtPump(2, [this] { win::input::ChooseMenuCommand(Hwnd(), CM_CANCEL); });
  EXPECT_EQ(Save(File("cancelled")), 0);
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(Window().ImageLoaded);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);  // the question, nothing more
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "Are you sure you want to cancel ?");
}

TEST_P(FormatContractTest, ACancelledLoadLeavesNoImage) {
  if (!Row().writer) GTEST_SKIP() << "a format that is only read";
  // A true-color picture read into 8 bits: every reader reports progress then.
  PlaceNoise(200, 200, 24);
  const std::string path = File("picture");
  ASSERT_EQ(Save(path), 1);
  ShowOldImage();
  Headless().ClearLogs();
  Window().Read8Bit = 1;
  Headless().QueueMessageBoxAnswer(IDYES);
  Headless().AtPump(3, [this] { win::input::ChooseMenuCommand(Hwnd(), CM_CANCEL); });
  EXPECT_EQ(Window().OpenNamedFile(path.c_str()), 0);
  EXPECT_FALSE(Window().ImageLoaded);
  EXPECT_EQ(Window().Bits, nullptr);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "Are you sure you want to cancel ?");
  EXPECT_EQ(Caption(), "Paxim 1.5");
}

TEST_P(FormatContractTest, TheWriterRefusesAnUnsoundRecordWithItsMessage) {
  if (!Row().writer) GTEST_SKIP() << "a format that is only read";
  for (bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "rows that do not fit the width" : "no image");
    if (loaded) {
      PlaceImage(4, 2, 8, std::vector<BYTE>(8, 0), {{0, 0, 0, 0}});
      Window().RowBytes = 2;
    }
    Headless().ClearLogs();
    EXPECT_EQ(Save(File("unsound")), 0);
    ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
    EXPECT_EQ(Headless().MessageBoxes()[0].text, UnsoundImageText);
    EXPECT_TRUE(Names().empty());
    Window().DiscardImage();
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FormatContractTest, ::testing::ValuesIn(TableCodes()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Format" + std::to_string(info.param);
                         });

}  // namespace
