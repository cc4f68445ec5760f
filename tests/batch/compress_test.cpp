// The compress batch: JPEG files beside the dropped ones or in their place, the
// options of the moment, full-color loads, and a cancel that leaves files whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/longops.h"
#include "batch/batch_support.h"

namespace {

using batchtest::BatchTest;

// The number of components the first frame header of a JPEG file names; 0 when none.
int JpegComponents(const std::vector<BYTE>& f) {
  for (std::size_t i = 2; i + 9 < f.size(); ++i)
    if (f[i] == 0xFF && f[i + 1] >= 0xC0 && f[i + 1] <= 0xC2) return f[i + 9];
  return 0;
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) names.insert(e.path().filename().string());
  return names;
}

class CompressTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    Window().DropMode = 1;
  }
  // Opens a written file by name, as the command line would, and tells its size.
  std::pair<LONG, LONG> SizeOf(const std::string& path) {
    EXPECT_EQ(Window().OpenNamedFile(path.c_str()), 1) << path;
    return {Window().Width, Window().Height};
  }
};

TEST_F(CompressTest, BmpAndGifFilesGetJpegFilesOfTheSameNameBesideThem) {
  const std::string bmp = MakeFile("photo.bmp", 40, 30);
  const std::string gif = MakeFile("icon.gif", 24, 16);
  const auto bmpBytes = ReadFileBytes(bmp), gifBytes = ReadFileBytes(gif);
  Drop({bmp, gif});
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(Names(TempDir()), (std::set<std::string>{"photo.bmp", "photo.jpg", "icon.gif", "icon.jpg"}));
  EXPECT_EQ(ReadFileBytes(bmp), bmpBytes);
  EXPECT_EQ(ReadFileBytes(gif), gifBytes);
  // The image on screen is the last file opened.
  EXPECT_EQ(Window().File.Title, "icon.gif");
  EXPECT_EQ(SizeOf(TempPath("photo.jpg")), std::make_pair(LONG{40}, LONG{30}));
  EXPECT_EQ(SizeOf(TempPath("icon.jpg")), std::make_pair(LONG{24}, LONG{16}));
}

TEST_F(CompressTest, JpegFilesAreWrittenOverWithTheCurrentJpegOptions) {
  std::vector<std::string> files;
  std::vector<std::vector<BYTE>> before;
  for (const char* name : {"one.jpg", "two.JPG", "three.jpeg"}) {
    files.push_back(MakeFile(name, 48, 32));
    before.push_back(ReadFileBytes(files.back()));
    ASSERT_EQ(JpegComponents(before.back()), 3);
  }
  Window().GrayScaleSave = 1;
  Drop(files);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(Names(TempDir()), (std::set<std::string>{"one.jpg", "two.JPG", "three.jpeg"}));
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::vector<BYTE> after = ReadFileBytes(files[i]);
    EXPECT_NE(after, before[i]) << files[i];
    EXPECT_EQ(JpegComponents(after), 1) << files[i];
  }
}

TEST_F(CompressTest, FilesAreLoadedInFullColorAndTheEightBitOptionComesBack) {
  const std::string a = MakeFile("a.bmp", 40, 30);
  const std::string b = MakeFile("b.jpg", 40, 30);
  Window().Read8Bit = 1;
  std::vector<int> eightBit;
  When([this] { return Window().Operation.Code() == OpWriteJpeg; },
       [&] { eightBit.push_back(Window().Read8Bit * 10 + Window().Is8Bit); });
  Drop({a, b});
  EXPECT_EQ(eightBit, std::vector<int>{0});
  EXPECT_EQ(Window().Read8Bit, 1);
  EXPECT_EQ(Window().Is8Bit, 0);
  EXPECT_TRUE(FileExists(TempPath("a.jpg")));
}

TEST_F(CompressTest, AnUnknownExtensionIsReportedAndTheBatchGoesOn) {
  const std::string notes = TempPath("notes.txt");
  WriteFileBytes(notes, {'h', 'i'});
  const std::string a = MakeFile("a.bmp");
  Drop({notes, a});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File type not recognized"});
  EXPECT_TRUE(FileExists(TempPath("a.jpg")));
  EXPECT_FALSE(FileExists(TempPath("notes.jpg")));
}

TEST_F(CompressTest, AWriteThatFailsIsReportedAndTheBatchGoesOn) {
  const std::string x = MakeFile("x.bmp");
  const std::string y = MakeFile("y.bmp");
  std::filesystem::create_directory(TempPath("x.jpg"));
  Drop({x, y});
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_NE(BoxTexts()[0].find("x.jpg"), std::string::npos) << BoxTexts()[0];
  EXPECT_TRUE(std::filesystem::is_directory(TempPath("x.jpg")));
  EXPECT_TRUE(FileExists(TempPath("y.jpg")));
}

TEST_F(CompressTest, ACancelDuringTheSecondOfFiveLeavesItAndTheRestAsTheyWere) {
  const std::vector<std::string> names{"1.jpg", "2.jpg", "3.bmp", "4.gif", "5.jpg"};
  std::vector<std::string> files;
  std::vector<std::vector<BYTE>> before;
  for (const std::string& n : names) {
    files.push_back(MakeFile(n, 200, 160, static_cast<int>(files.size())));
    before.push_back(ReadFileBytes(files.back()));
  }
  Window().JpegQuality = 40;
  // The cancel item is chosen while the second file is being written.
  When([this] { return Window().Operation.Code() == OpWriteJpeg && Window().File.Title == "2.jpg"; },
       [this] { ChooseCancel(); });
  Drop(files);

  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Are you sure you want to cancel ?"});
  EXPECT_NE(ReadFileBytes(files[0]), before[0]);
  for (std::size_t i = 1; i < files.size(); ++i) EXPECT_EQ(ReadFileBytes(files[i]), before[i]) << names[i];
  // Nothing half-written is left, nothing was made for the files after it.
  EXPECT_EQ(Names(TempDir()), std::set<std::string>(names.begin(), names.end()));
  EXPECT_EQ(Window().Batch.StopRequested, 1);
  EXPECT_EQ(Window().Batch.Running, 0);
  EXPECT_EQ(Window().Operation.Code(), 0);
  EXPECT_EQ(GetMenuItemCount(GetMenu(Hwnd())), 4);
  EXPECT_TRUE(AcceptsDroppedFiles(Hwnd()));
}

TEST_F(CompressTest, TheMenuBarTellsWhatTheBatchDoes) {
  const std::string a = MakeFile("a.jpg", 200, 160);
  Drop({a});
  EXPECT_TRUE(MenuSeen("&Loading (click here to cancel)..."));
  EXPECT_TRUE(MenuSeen("&Compressing (click here to cancel)..."));
  EXPECT_EQ(GetMenuText(GetMenu(Hwnd()), 0, MF_BYPOSITION), "&File");
}

}  // namespace

namespace {

// A one-color 24-bit picture (B, G, R).
batchtest::TestPicture Plain(LONG width, LONG height, BYTE b, BYTE g, BYTE r) {
  batchtest::TestPicture p{width, height, 24, {}, {}};
  for (LONG i = 0; i < width * height; ++i) p.pixels.insert(p.pixels.end(), {b, g, r});
  return p;
}

TEST_F(CompressTest, AfterTheBatchTheWindowShowsTheLastFilesPicture) {
  const std::string red = MakeFile("red.bmp", Plain(60, 40, 0, 0, 255));
  PlaceImage(60, 40, 24, Plain(60, 40, 255, 0, 0).pixels);  // blue, shown
  InvalidateRect(Hwnd(), nullptr, TRUE);
  RunUntilIdle();
  const std::uint32_t blue = Pixel(5, 5);
  Drop({red});
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(Window().File.Title, "red.bmp");
  EXPECT_NE(Pixel(5, 5), blue);
  EXPECT_NE(Pixel(59, 39), blue);
}

}  // namespace
