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
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"notes.txt\nFile type not recognized"});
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

  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"2.jpg\nAre you sure you want to cancel ?"});
  EXPECT_NE(ReadFileBytes(files[0]), before[0]);
  for (std::size_t i = 1; i < files.size(); ++i) EXPECT_EQ(ReadFileBytes(files[i]), before[i]) << names[i];
  // Nothing half-written is left, nothing was made for the files after it.
  EXPECT_EQ(Names(TempDir()), std::set<std::string>(names.begin(), names.end()));
  EXPECT_EQ(Window().Batch.StopRequested, 1);
  EXPECT_EQ(Window().Batch.Running, 0);
  EXPECT_EQ(Window().Operation.Code(), 0);
  EXPECT_EQ(GetMenuItemCount(GetMenu(Hwnd())), 5);
  EXPECT_TRUE(AcceptsDroppedFiles(Hwnd()));
}

TEST_F(CompressTest, TheMenuBarTellsWhatTheBatchDoes) {
  const std::string a = MakeFile("a.jpg", 200, 160);
  Drop({a});
  EXPECT_TRUE(MenuSeen("&Loading (click here to cancel)..."));
  EXPECT_TRUE(MenuSeen("&Compressing (click here to cancel)..."));
  EXPECT_EQ(GetMenuText(GetMenu(Hwnd()), 0, MF_BYPOSITION), "&File");
}

// Another file with the output's name (an unrelated one, or one an earlier file of
// the same drop wrote) is replaced only on Yes; No skips the file, Cancel stops.
TEST_F(CompressTest, AnotherFileWithTheOutputsNameIsReplacedOnlyWhenTheUserSaysSo) {
  struct Case {
    const char* name;
    std::vector<int> answers;        // to the questions, in order
    std::vector<std::string> asked;  // the questions' texts
    bool firstReplaced, tgaWritten;  // holiday.jpg replaced by holiday.png; then by normal.tga
  };
  const Case cases[] = {
      {"yes",
       {IDYES, IDYES},
       {"holiday.jpg already exists. Replace it?", "normal.jpg already exists. Replace it?"},
       true,
       true},
      {"no",
       {IDNO, IDNO},
       {"holiday.jpg already exists. Replace it?", "normal.jpg already exists. Replace it?"},
       false,
       false},
      {"cancel", {IDCANCEL}, {"holiday.jpg already exists. Replace it?"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(TempPath(c.name));
    std::filesystem::create_directory(TempPath(c.name));
    const std::string dir = std::string(c.name) + "/";
    const std::string holidayJpg = MakeFile(dir + "holiday.jpg", 64, 48, 1);
    const std::string holidayPng = MakeFile(dir + "holiday.png", 40, 30, 2);
    const std::string normalPng = MakeFile(dir + "normal.png", 20, 10, 3);
    const std::string normalTga = MakeFile(dir + "normal.tga", 24, 12, 4);
    const std::vector<BYTE> unrelated = ReadFileBytes(holidayJpg);
    Headless().ClearLogs();
    for (int a : c.answers) Headless().QueueMessageBoxAnswer(a);
    Drop({holidayPng, normalPng, normalTga});
    EXPECT_EQ(BoxTexts(), c.asked);
    for (const auto& box : Headless().MessageBoxes())
      EXPECT_EQ(box.style, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    if (c.firstReplaced)
      EXPECT_EQ(SizeOf(holidayJpg), std::make_pair(LONG{40}, LONG{30}));
    else
      EXPECT_EQ(ReadFileBytes(holidayJpg), unrelated);
    // normal.png's output is new: written without a question, unless the batch stopped.
    const std::string normalJpg = TempPath(dir + "normal.jpg");
    if (std::string(c.name) == "cancel") {
      EXPECT_FALSE(FileExists(normalJpg));
    } else {
      EXPECT_EQ(SizeOf(normalJpg),
                c.tgaWritten ? std::make_pair(LONG{24}, LONG{12}) : std::make_pair(LONG{20}, LONG{10}));
    }
  }
}

// A dropped JPEG file is written over itself whatever the case of its extension, and
// is asked nothing about; a file that only looks like one by another extension is not.
TEST_F(CompressTest, OnlyTheDroppedJpegFileItselfIsWrittenOverWithoutAQuestion) {
  const std::string upper = MakeFile("UP.JPEG", 30, 20, 1);
  const std::string lower = MakeFile("low.jpeg", 30, 20, 2);
  const auto upperBytes = ReadFileBytes(upper), lowerBytes = ReadFileBytes(lower);
  Window().JpegQuality = 30;
  Drop({upper, lower});
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(Names(TempDir()), (std::set<std::string>{"UP.JPEG", "low.jpeg"}));
  EXPECT_NE(ReadFileBytes(upper), upperBytes);
  EXPECT_NE(ReadFileBytes(lower), lowerBytes);
}

// A message about a file of the batch names it on its first line, and the caption
// names it while the box is up; for the write, the file written.
TEST_F(CompressTest, MessagesNameTheFileTheyAreAbout) {
  WriteFileBytes(TempPath("bad.bmp"), {'B', 'M', 1, 2, 3});
  const std::string good = MakeFile("good.bmp");
  std::filesystem::create_directory(TempPath("late.jpg"));
  const std::string late = MakeFile("late.bmp");
  std::vector<std::string> captions;
  Headless().SetMessageBoxHandler([&](const headless::MessageBoxCall&) {
    captions.push_back(Caption());
    return IDOK;
  });
  Drop({TempPath("bad.bmp"), good, late});
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].rfind("bad.bmp\n", 0), 0u) << texts[0];
  EXPECT_EQ(texts[1].rfind("late.jpg\n", 0), 0u) << texts[1];
  EXPECT_EQ(captions, (std::vector<std::string>{"Paxim 1.5 - bad.bmp", "Paxim 1.5 - late.jpg"}));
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
