// An animated GIF in the window, on the headless backend's virtual clock: the frames
// follow at their delays (under 20 ms: 100 ms), as often as the file says; P pauses
// and resumes, `,` and `.` step while paused; an edit or a copy stops the animation
// on the frame shown; the animation's timer never ends a slideshow's hold.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/commands.h"
#include "tests/view/view_fixture.h"

namespace {

class AnimationWindowTest : public viewtest::ViewTest {
 protected:
  std::string Fixture(const std::string& name) { return ProjectRoot() + "/tests/formats/gifanim/" + name; }
  void Wait(int ms) {
    Headless().Advance(ms);
    RunUntilIdle();
  }
  bool CaptionEndsWith(const std::string& end) {
    const std::string c = Caption();
    return c.size() >= end.size() && c.compare(c.size() - end.size(), end.size(), end) == 0;
  }
};

// keep.gif: 8x6, delays 200, 300 and 0 ms, played forever.
TEST_F(AnimationWindowTest, FramesFollowAtTheirDelays) {
  Open(Fixture("keep.gif"));
  // The still first, as read; the screen once playing goes on.
  EXPECT_TRUE(Window().Is8Bit);
  EXPECT_TRUE(CaptionEndsWith(" frame 1/3")) << Caption();
  Wait(199);
  EXPECT_TRUE(CaptionEndsWith(" frame 1/3")) << Caption();
  Wait(1);
  EXPECT_TRUE(CaptionEndsWith(" frame 2/3")) << Caption();
  EXPECT_FALSE(Window().Is8Bit);
  EXPECT_EQ(Window().Width, 8);
  EXPECT_EQ(Window().Height, 6);
  Wait(300);
  EXPECT_TRUE(CaptionEndsWith(" frame 3/3")) << Caption();
  // A delay of 0 shows for 100 ms; then the first frame again.
  Wait(99);
  EXPECT_TRUE(CaptionEndsWith(" frame 3/3")) << Caption();
  Wait(1);
  EXPECT_TRUE(CaptionEndsWith(" frame 1/3")) << Caption();
}

// previous.gif: four frames of 100 ms, loop count 1: two plays, then the last frame stays.
TEST_F(AnimationWindowTest, PlaysAsOftenAsTheLoopCountSays) {
  Open(Fixture("previous.gif"));
  for (int i = 0; i < 7; ++i) Wait(100);
  EXPECT_TRUE(CaptionEndsWith(" frame 4/4")) << Caption();
  Wait(1000);
  EXPECT_TRUE(CaptionEndsWith(" frame 4/4")) << Caption();
  EXPECT_FALSE(Window().AnimationPlaying());
}

TEST_F(AnimationWindowTest, PausesResumesAndStepsWhilePaused) {
  Open(Fixture("previous.gif"));
  Wait(100);
  ASSERT_TRUE(CaptionEndsWith(" frame 2/4")) << Caption();
  Key('P');
  EXPECT_FALSE(Window().AnimationPlaying());
  const auto before = ImagePixel(2, 2);
  Wait(1000);
  EXPECT_TRUE(CaptionEndsWith(" frame 2/4")) << Caption();
  EXPECT_EQ(ImagePixel(2, 2), before);
  Key(VK_OEM_PERIOD);
  EXPECT_TRUE(CaptionEndsWith(" frame 3/4")) << Caption();
  Key(VK_OEM_COMMA);
  Key(VK_OEM_COMMA);
  EXPECT_TRUE(CaptionEndsWith(" frame 1/4")) << Caption();
  Key(VK_OEM_COMMA);
  EXPECT_TRUE(CaptionEndsWith(" frame 4/4")) << Caption();
  Key('P');
  EXPECT_TRUE(Window().AnimationPlaying());
  Wait(100);
  EXPECT_TRUE(CaptionEndsWith(" frame 1/4")) << Caption();
}

TEST_F(AnimationWindowTest, AnEditOrACopyKeepsTheFrameShownAsTheStill) {
  for (UINT command : {CM_FLIPHORIZONTAL, CM_EDITCOPY}) {
    SCOPED_TRACE(command);
    Open(Fixture("previous.gif"));
    Wait(100);
    Wait(100);
    ASSERT_TRUE(CaptionEndsWith(" frame 3/4")) << Caption();
    Command(command);
    EXPECT_EQ(Caption().find(" frame "), std::string::npos) << Caption();
    EXPECT_FALSE(Window().AnimationPlaying());
    const auto shown = ImagePixel(0, 5);
    Wait(1000);
    EXPECT_EQ(ImagePixel(0, 5), shown);
  }
}

TEST_F(AnimationWindowTest, AStillGifOpensAsBefore) {
  Open(Fixture("keep.gif"));
  const std::string still = CorpusPath("pillow/gif/hopper.gif");
  if (still.empty()) GTEST_SKIP() << "corpus file missing: pillow/gif/hopper.gif";
  Open(still);
  EXPECT_TRUE(Window().Is8Bit);
  EXPECT_EQ(Caption().find(" frame "), std::string::npos) << Caption();
  Wait(1000);
  EXPECT_FALSE(Window().AnimationPlaying());
}

// Timer 2's ticks are the animation's: a slideshow waiting on timer 1 keeps waiting.
TEST_F(AnimationWindowTest, AFrameTickNeverEndsASlideshowHold) {
  Window().Batch.WaitingForNext = 1;
  SendMessage(Hwnd(), WM_TIMER, AnimationTimerId, 0);
  EXPECT_EQ(Window().Batch.WaitingForNext, 1);
  SendMessage(Hwnd(), WM_TIMER, 1, 0);
  EXPECT_EQ(Window().Batch.WaitingForNext, 0);
}

// transparent_first.gif: a 5x5 first image at (1, 1) on a 7x7 screen. An edit before
// playing goes on acts on the still, which stays as read.
TEST_F(AnimationWindowTest, AnEditBeforeTheFirstTickActsOnTheStill) {
  Open(Fixture("transparent_first.gif"));
  EXPECT_EQ(Window().Width, 5);
  Command(CM_FLIPVERTICAL);
  EXPECT_FALSE(Window().AnimationPlaying());
  Wait(1000);
  EXPECT_EQ(Window().Width, 5);
  EXPECT_TRUE(Window().Is8Bit);
}

// Animated PNG and WebP play as GIF does, through their rows' animation openers.
TEST_F(AnimationWindowTest, AnimatedPngAndWebpPlayAtTheirDelays) {
  struct Case {
    const char* File;
    std::vector<int> Delays;  // as shown
  };
  const Case cases[] = {{"apnganim/dispose_blend.png", {100, 40, 250, 100, 70}},
                        {"apnganim/apngasm_default.png", {125, 125, 125, 125}},
                        {"webpanim/lossless_alpha.webp", {80, 120, 40, 40}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    Open(ProjectRoot() + "/tests/formats/" + c.File);
    const int n = static_cast<int>(c.Delays.size());
    for (int i = 0; i < n; ++i) {
      const std::string shown = " frame " + std::to_string(i + 1) + "/" + std::to_string(n);
      ASSERT_TRUE(CaptionEndsWith(shown)) << Caption();
      Wait(c.Delays[static_cast<std::size_t>(i)] - 1);
      ASSERT_TRUE(CaptionEndsWith(shown)) << Caption();
      Wait(1);
    }
    EXPECT_TRUE(CaptionEndsWith(" frame 1/" + std::to_string(n))) << Caption();
    EXPECT_FALSE(Window().Is8Bit);
  }
}

// dispose_blend.png's third frame is transparent in its four left columns: they show
// what is behind the picture, the window's gray or full screen's black.
TEST_F(AnimationWindowTest, TransparentPartsShowTheBackgroundBehindThePicture) {
  Open(ProjectRoot() + "/tests/formats/apnganim/dispose_blend.png");
  Wait(100);
  Wait(40);
  ASSERT_TRUE(CaptionEndsWith(" frame 3/5")) << Caption();
  EXPECT_EQ(ImagePixel(0, 0), std::make_pair(192, 192));
  const auto opaque = ImagePixel(6, 1);
  Command(CM_FULLSCREEN);
  EXPECT_EQ(ImagePixel(0, 0), std::make_pair(0, 0));
  EXPECT_EQ(ImagePixel(6, 1), opaque);
  // The frames that follow in full screen too.
  Key('P');
  Key(VK_OEM_COMMA);
  Key(VK_OEM_PERIOD);
  ASSERT_TRUE(CaptionEndsWith(" frame 3/5")) << Caption();
  EXPECT_EQ(ImagePixel(0, 0), std::make_pair(0, 0));
  Command(CM_FULLSCREEN);
  EXPECT_EQ(ImagePixel(0, 0), std::make_pair(192, 192));
}

// A frame that cannot be read stops the animation on the last frame read and tells
// why, once.
TEST_F(AnimationWindowTest, AFrameThatCannotBeReadStopsAndSaysWhy) {
  std::ifstream in(ProjectRoot() + "/tests/formats/apnganim/dispose_blend.png", std::ios::binary);
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The deflate data of the third frame's fdAT, past its sequence number and zlib
  // header, turned to 0xFF bytes (the CRC is checked only at the chunk's end).
  std::size_t at = 8;
  int fdats = 0;
  while (at + 8 <= bytes.size()) {
    const std::size_t length =
        (std::size_t{bytes[at]} << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    if (std::string(bytes.begin() + at + 4, bytes.begin() + at + 8) == "fdAT" && ++fdats == 2) {
      for (std::size_t k = 6; k < length; ++k) bytes[at + 8 + k] = 0xFF;
      break;
    }
    at += 12 + length;
  }
  ASSERT_EQ(fdats, 2);
  const std::string path = TempPath("damaged.png");
  WriteFileBytes(path, bytes);
  Open(path);
  Wait(100);
  ASSERT_TRUE(CaptionEndsWith(" frame 2/5")) << Caption();
  const auto second = ImagePixel(3, 3);
  const std::size_t boxes = Headless().MessageBoxes().size();
  Wait(40);
  EXPECT_FALSE(Window().AnimationPlaying());
  EXPECT_EQ(Caption().find(" frame "), std::string::npos) << Caption();
  ASSERT_EQ(Headless().MessageBoxes().size(), boxes + 1);
  EXPECT_EQ(Headless().MessageBoxes().back().text, "Corrupt data in PNG file");
  EXPECT_EQ(ImagePixel(3, 3), second);
  Wait(1000);
  Key('P');
  EXPECT_EQ(Headless().MessageBoxes().size(), boxes + 1);
  EXPECT_EQ(ImagePixel(3, 3), second);
}

}  // namespace
