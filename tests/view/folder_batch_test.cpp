// The folder's pictures in the batches: the slideshow of the folder and its keys
// (during the hold too), a dropped folder in each drop mode, a folder named on the
// command line, and Next in a folder of 10,000 files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "tests/view/view_fixture.h"

namespace {

using viewtest::ViewTest;

class FolderBatchTest : public ViewTest {
 protected:
  // A folder of three pictures (their widths tell them apart) and a text file.
  std::string MakeFolder(const std::string& name) {
    MakePicture(name + "/img1.tga", 11, 5);
    MakePicture(name + "/img2.tga", 12, 5);
    MakePicture(name + "/IMG10.TGA", 13, 5);
    std::ofstream(TempPath(name + "/notes.txt")) << "text";
    return TempPath(name);
  }
  // Records the title of every picture shown, each time it comes on the screen.
  void RecordTitles() {
    Headless().When(
        [this] {
          const std::string& t = Window().File.Title;
          if (Window().ImageLoaded && (Shown.empty() || Shown.back() != t || Window().File.Path != LastPath))
            Shown.push_back(t);
          LastPath = Window().File.Path;
          return false;
        },
        [] {});
  }
  std::vector<std::string> Shown;
  std::string LastPath;
};

TEST_F(FolderBatchTest, TheSlideshowKeysGoOnAndBackAtOnceDuringTheHold) {
  MakePicture("f/a.tga", 10, 5);
  MakePicture("f/b.tga", 11, 5);
  MakePicture("f/c.tga", 12, 5);
  MakePicture("f/d.tga", 13, 5);
  Window().AutoSlideshow = 1;
  Window().DelaySlideshow = 5;
  Window().CycleSlideshow = 0;
  Open(TempPath("f/a.tga"));
  struct Step {
    const char* held;  // the picture in its hold
    WPARAM key;        // pressed then
  };
  const Step steps[] = {{"a.tga", VK_SPACE}, {"b.tga", VK_RIGHT}, {"c.tga", VK_BACK},
                        {"b.tga", VK_NEXT},  {"c.tga", VK_PRIOR}, {"b.tga", 0}};
  std::vector<std::pair<std::string, std::int64_t>> holds;
  int at = 0;
  for (int i = 0; i < static_cast<int>(std::size(steps)); ++i)
    Headless().When([this, &at, &steps,
                     i] { return at == i && Window().Batch.WaitingForNext && Window().File.Title == steps[i].held; },
                    [this, &at, &holds, &steps, i] {
                      holds.emplace_back(Window().File.Title, Headless().NowMs());
                      ++at;
                      if (steps[i].key) win::input::KeyDown(Hwnd(), steps[i].key, false, false);
                    });
  Command(CM_FOLDERSLIDESHOW);
  // Every key acted at once; the last hold waited for the timer, then c and d came.
  EXPECT_EQ(at, 6);
  for (const auto& [title, when] : holds) EXPECT_EQ(when, 0) << title;
  EXPECT_EQ(Headless().NowMs(), 10000);
  EXPECT_EQ(Window().File.Title, "d.tga");
  EXPECT_EQ(Window().Batch.Running, 0);
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

TEST_F(FolderBatchTest, EscapeStopsTheSlideshowAndBackSpaceOnTheFirstDoesNothing) {
  MakeFolder("f");
  Window().DelaySlideshow = 5;
  Open(TempPath("f/img1.tga"));
  int step = 0;
  Headless().When([this, &step] { return step == 0 && Window().Batch.WaitingForNext; },
                  [this, &step] {
                    ++step;
                    win::input::KeyDown(Hwnd(), VK_BACK, false, false);
                  });
  Headless().When(
      [this, &step] { return step == 1 && Window().Batch.WaitingForNext && Window().File.Title == "img2.tga"; },
      [this, &step] {
        ++step;
        Headless().QueueMessageBoxAnswer(IDYES);
        win::input::KeyDown(Hwnd(), VK_ESCAPE, false, false);
      });
  Command(CM_FOLDERSLIDESHOW);
  EXPECT_EQ(step, 2);
  // BackSpace on the first picture left its hold alone; the second was stopped.
  EXPECT_EQ(Window().File.Title, "img2.tga");
  EXPECT_EQ(Headless().NowMs(), 5000);
  EXPECT_EQ(Window().Batch.Running, 0);
  EXPECT_FALSE(Window().View.FullScreen);
}

TEST_F(FolderBatchTest, TheFolderSlideshowStartsAtTheCurrentPictureAndGoesRound) {
  MakeFolder("f");
  Window().DelaySlideshow = 0;
  Open(TempPath("f/img2.tga"));
  Shown.clear();
  RecordTitles();
  Command(CM_FOLDERSLIDESHOW);
  EXPECT_EQ(Shown, (std::vector<std::string>{"img2.tga", "IMG10.TGA", "img1.tga"}));
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

TEST_F(FolderBatchTest, ADroppedFolderStandsForItsPicturesInEveryDropMode) {
  const std::string folder = MakeFolder("f");
  const std::string a = TempPath("f/img1.tga"), b = TempPath("f/img2.tga"), c = TempPath("f/IMG10.TGA");
  // The sheets made here are never saved: no "Save changes?" before the next drop.
  Window().AskSaveChanges = 0;
  // Slideshow: its pictures in natural order.
  Window().DropMode = 0;
  Window().DelaySlideshow = 0;
  RecordTitles();
  win::input::DropFiles(Hwnd(), {folder});
  RunUntilIdle();
  EXPECT_EQ(Shown, (std::vector<std::string>{"img1.tga", "img2.tga", "IMG10.TGA"}));
  // Contact sheet: the sheet of the same files dropped one by one.
  Window().DropMode = 2;
  win::input::DropFiles(Hwnd(), {a, b, c});
  RunUntilIdle();
  ASSERT_TRUE(Window().ImageLoaded);
  const std::vector<BYTE> sheet(Window().Bits, Window().Bits + Window().DibHeader.biSizeImage);
  const LONG sheetW = Window().Width, sheetH = Window().Height;
  win::input::DropFiles(Hwnd(), {folder + "/"});
  RunUntilIdle();
  EXPECT_TRUE(Window().File.Path.empty());
  EXPECT_EQ(Window().Width, sheetW);
  EXPECT_EQ(Window().Height, sheetH);
  EXPECT_EQ(std::vector<BYTE>(Window().Bits, Window().Bits + Window().DibHeader.biSizeImage), sheet);
  // Compress: each picture gets its JPEG beside it; the text file is left alone.
  Window().DropMode = 1;
  win::input::DropFiles(Hwnd(), {folder});
  RunUntilIdle();
  for (const char* name : {"img1.jpg", "img2.jpg", "IMG10.jpg"}) EXPECT_TRUE(FileExists(folder + "/" + name)) << name;
  EXPECT_FALSE(FileExists(folder + "/notes.jpg"));
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

class CommandLineFolderTest : public FolderBatchTest {
 protected:
  void BeforeStart() override {
    StartCommandLine = MakeFolder("pictures");
    MakePicture("empty/sub.tga/x.tga", 5, 5);  // a folder named like a picture is no picture
  }
};

TEST_F(CommandLineFolderTest, AFolderOnTheCommandLineOpensItsFirstPictureAndNextGoesOn) {
  EXPECT_EQ(Window().File.Title, "img1.tga");
  EXPECT_EQ(Window().Width, 11);
  EXPECT_EQ(Caption(), "Paxim 1.5 - img1.tga: 11x5x16.7 Million");
  Command(CM_NEXTPICTURE);
  EXPECT_EQ(Window().File.Title, "img2.tga");
  Command(CM_PREVIOUSPICTURE);
  Command(CM_PREVIOUSPICTURE);
  EXPECT_EQ(Window().File.Title, "IMG10.TGA");
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

class EmptyFolderTest : public FolderBatchTest {
 protected:
  void BeforeStart() override {
    std::filesystem::create_directories(TempPath("empty/sub.tga"));
    std::ofstream(TempPath("empty/readme.txt")) << "text";
    StartCommandLine = TempPath("empty");
  }
};

TEST_F(EmptyFolderTest, AFolderWithoutPicturesSaysSoAndTheWindowStaysEmpty) {
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "There are no pictures in the folder:\n" + TempPath("empty"));
  EXPECT_FALSE(Window().ImageLoaded);
}

TEST_F(FolderBatchTest, NextInAFolderOfTenThousandFilesOpensOnlyTheNeighbour) {
  // 10,000 names, most of them empty files that cannot be read: a step that tried
  // any of them would show its message.
  const std::string folder = TempPath("many");
  std::filesystem::create_directories(folder);
  char name[32];
  for (int i = 1; i <= 10000; ++i) {
    std::snprintf(name, sizeof name, "/p%d.%s", i, i % 3 == 0 ? "JPG" : i % 3 == 1 ? "tga" : "png");
    std::ofstream(folder + name);
  }
  for (const char* made : {"p5000.png", "p9999.JPG", "p5001.JPG", "p10000.tga"})
    std::filesystem::remove(folder + "/" + made);  // p5001 and p10000 have gone
  for (const char* real : {"p1.tga", "p4999.tga", "p5000.tga", "p5002.tga", "p9999.tga"})
    MakePicture(std::string("many/") + real, 20, 3);
  Open(folder + "/p4999.tga");
  Headless().ClearLogs();
  Command(CM_NEXTPICTURE);
  EXPECT_EQ(Window().File.Title, "p5000.tga");
  Command(CM_NEXTPICTURE);
  EXPECT_EQ(Window().File.Title, "p5002.tga");  // skipped without a word
  EXPECT_TRUE(Headless().MessageBoxes().empty());
  // From the last name round to the first, and back.
  Open(folder + "/p9999.tga");
  Headless().ClearLogs();
  Command(CM_NEXTPICTURE);
  EXPECT_EQ(Window().File.Title, "p1.tga");
  Command(CM_PREVIOUSPICTURE);
  EXPECT_EQ(Window().File.Title, "p9999.tga");
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

}  // namespace
