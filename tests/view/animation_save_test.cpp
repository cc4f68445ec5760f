// Saving an animation in the window: Save and Save As write every frame where the
// format holds several; saving it as a still format, or after an edit made a still of
// it, asks "Save only the frame shown?" first (Yes saves that frame, No nothing).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/commands.h"
#include "formats/animation/animation.h"
#include "formats/formattable.h"
#include "tests/view/view_fixture.h"

namespace {

// Drives the save commands and judges them by the file written, the message boxes recorded and
// whether the window still plays. A test opens a picture, moves the virtual clock to the frame it
// wants, queues the answers for the dialogs to come and only then issues the command, because the
// dialogs are met while Command is dispatching. Questions counts this text over the boxes recorded
// so far, so the expected numbers add up within a test.
constexpr const char* Question = "Save only the frame shown?";

class AnimationSaveTest : public viewtest::ViewTest {
 protected:
  // A copy of keep.gif (8x6, three frames, played forever), opened.
  std::string OpenCopy() {
    const std::string path = TempPath("anim.gif");
    // Overwriting is needed because a test may open the copy again after saving over it; the
    // project's own keep.gif stays untouched.
    std::filesystem::copy_file(ProjectRoot() + "/tests/formats/gifanim/keep.gif", path,
                               std::filesystem::copy_options::overwrite_existing);
    Open(path);
    return path;
  }
  void Wait(int ms) {
    Headless().Advance(ms);
    RunUntilIdle();
  }
  void SaveAs(const std::string& path, int entry) {
    // The format is picked through the dialog's filter, so entry is turned into a filter position.
    Headless().QueueFileDialogAnswer({path, static_cast<DWORD>(SaveFilterPosition(entry))});
    Command(CM_FILESAVEAS);
  }
  int Questions() {
    int n = 0;
    for (const auto& b : Headless().MessageBoxes()) n += b.text == Question;
    return n;
  }
  int FramesIn(const std::string& path) {
    SilentReport quiet;
    std::unique_ptr<AnimationSource> a = OpenGifAnimation(ImageSource::File(path), quiet);
    // Without an animation source the answer is 1, so 1 alone does not prove a good GIF; the test
    // that expects it checks the signature too.
    return a ? a->FrameCount() : 1;
  }
  std::string Head(const std::string& path, std::size_t n) {
    const std::vector<BYTE> bytes = ReadFileBytes(path);
    // A file shorter than n gives a shorter string, which then fails the comparison instead of
    // reading past the end.
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size())));
  }
  bool Contains(const std::string& path, const std::string& text) {
    const std::vector<BYTE> bytes = ReadFileBytes(path);
    // Searches the raw bytes without parsing chunks; built from iterators, the string keeps zero
    // bytes and the search goes past them.
    return std::string(bytes.begin(), bytes.end()).find(text) != std::string::npos;
  }
};

TEST_F(AnimationSaveTest, SaveWritesEveryFrameWhilePlayingOrPausedAndPlayingGoesOn) {
  const std::string path = OpenCopy();
  Wait(200);  // frame 2 shown
  Command(CM_FILESAVE);
  EXPECT_EQ(Questions(), 0);
  EXPECT_EQ(FramesIn(path), 3);
  EXPECT_EQ(Head(path, 6), "GIF89a");
  EXPECT_TRUE(Window().AnimationPlaying());
  // Frame 2 lasts 300 ms, so frame 3 is due now only if the save neither stopped nor restarted the
  // animation.
  Wait(300);
  EXPECT_NE(Caption().find(" frame 3/3"), std::string::npos) << Caption();

  Key('P');
  ASSERT_FALSE(Window().AnimationPlaying());
  const std::string png = TempPath("anim.png");
  SaveAs(png, FormatPng);
  EXPECT_EQ(Questions(), 0);
  // acTL announces an animated PNG and fdAT carries the frames after the first, so both together
  // show that more than a still was written.
  EXPECT_TRUE(Contains(png, "acTL"));
  EXPECT_TRUE(Contains(png, "fdAT"));
}

TEST_F(AnimationSaveTest, AStillFormatAsksFirstNoSavesNothingYesSavesTheFrameShown) {
  OpenCopy();
  Wait(200);
  const std::string bmp = TempPath("frame.bmp");
  // No comes first, while the animation still plays: Yes turns it into a still, after which there
  // would be nothing to ask.
  Headless().QueueMessageBoxAnswer(IDNO);
  SaveAs(bmp, FormatWindowsBmp);
  EXPECT_EQ(Questions(), 1);
  EXPECT_FALSE(FileExists(bmp));
  EXPECT_TRUE(Window().AnimationPlaying());

  Headless().QueueMessageBoxAnswer(IDYES);
  SaveAs(bmp, FormatWindowsBmp);
  EXPECT_EQ(Questions(), 2);
  ASSERT_TRUE(FileExists(bmp));
  EXPECT_EQ(Head(bmp, 2), "BM");
  // The frame shown is now the picture; the animation has stopped.
  EXPECT_FALSE(Window().AnimationPlaying());
}

TEST_F(AnimationSaveTest, SaveAfterAnEditAsksFirst) {
  const std::string path = OpenCopy();
  Wait(200);
  Command(CM_FLIPHORIZONTAL);
  ASSERT_FALSE(Window().AnimationPlaying());
  // Read after the flip and before the save, so the comparison shows that No left the file alone
  // byte for byte.
  const std::vector<BYTE> before = ReadFileBytes(path);

  Headless().QueueMessageBoxAnswer(IDNO);
  Command(CM_FILESAVE);
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(ReadFileBytes(path), before);

  Headless().QueueMessageBoxAnswer(IDYES);
  Command(CM_FILESAVE);
  EXPECT_EQ(Questions(), 2);
  EXPECT_EQ(FramesIn(path), 1);
  // GIF87a has no frame delays, so the signature also shows that the file was written anew as a
  // still.
  EXPECT_EQ(Head(path, 6), "GIF87a");
  // The file is a still now: a later save asks nothing.
  Command(CM_FILESAVE);
  EXPECT_EQ(Questions(), 2);

  // Save As after an edit asks too, whatever the format.
  OpenCopy();
  Command(CM_FLIPVERTICAL);
  Headless().QueueMessageBoxAnswer(IDNO);
  SaveAs(TempPath("edited.png"), FormatPng);
  // Two questions from the saves above and one from this Save As.
  EXPECT_EQ(Questions(), 3);
  EXPECT_FALSE(FileExists(TempPath("edited.png")));
}

// previous.gif has four frames: the caption's percentage steps by a quarter.
TEST_F(AnimationSaveTest, ASaveShowsProgressByFramesAndACancelLeavesNoFile) {
  const std::string path = TempPath("four.gif");
  std::filesystem::copy_file(ProjectRoot() + "/tests/formats/gifanim/previous.gif", path);
  Open(path);
  std::vector<std::string> captions;
  bool saved = false;
  // The condition serves as a probe: each evaluation records the caption, and it stays false until
  // the save is over. It holds captions and saved by reference, so it must not run after the test
  // body returns.
  Headless().When(
      [&] {
        captions.push_back(Caption());
        return saved;
      },
      [] {});
  SaveAs(TempPath("four.png"), FormatPng);
  saved = true;
  ASSERT_TRUE(FileExists(TempPath("four.png")));
  // With four frames the steps are 0, 25, 50 and 75; each must turn up in some caption, in
  // whatever order.
  for (const char* percent : {": 1/1   0%", ": 1/1  25%", ": 1/1  50%", ": 1/1  75%"}) {
    bool seen = false;
    for (const std::string& c : captions) seen = seen || c.find(percent) != std::string::npos;
    EXPECT_TRUE(seen) << percent;
  }
  RunUntilIdle();

  // This Yes confirms the cancelling, as the last message box shows; it does not answer the
  // question about the frame.
  Headless().QueueMessageBoxAnswer(IDYES);
  Headless().AtPump(2, [this] { win::input::ChooseMenuCommand(Hwnd(), CM_CANCEL); });
  SaveAs(TempPath("cancelled.webp"), FormatWebp);
  EXPECT_FALSE(FileExists(TempPath("cancelled.webp")));
  // Looks at every name in the directory, so a partial file under a longer name containing
  // "cancelled" is found too.
  for (const auto& entry : std::filesystem::directory_iterator(TempDir()))
    EXPECT_EQ(entry.path().filename().string().find("cancelled"), std::string::npos) << entry.path();
  EXPECT_EQ(Headless().MessageBoxes().back().text, "Are you sure you want to cancel ?");
}

// The same BMP format makes an animation ask; here no answer is queued, as no box is expected.
TEST_F(AnimationSaveTest, AStillPictureSavesWithoutAQuestion) {
  Open(MakePicture("still.tga", 5, 4));
  SaveAs(TempPath("still.bmp"), FormatWindowsBmp);
  EXPECT_EQ(Questions(), 0);
  EXPECT_TRUE(FileExists(TempPath("still.bmp")));
}

}  // namespace
