// The slideshow of dropped files on the virtual clock: holds, the pause menu, manual
// advance, cycling, stopping, and the timer's failure.
#include <gtest/gtest.h>

#include "app/longops.h"
#include "batch/batch.h"
#include "batch/batch_support.h"
#include "platform/win/input.h"

namespace {

using batchtest::BatchTest;

// Drops files on the window and lets the show run on a virtual clock that counts milliseconds, so
// no test really waits. Clicks and answers are prepared with When before the drop, because Drop
// returns only after the show has ended; its conditions are looked at while the show runs.
// Afterwards the tests read what was recorded on the way: the start of each hold, samples of the
// window's state, the message boxes and the clock. The last picture of a show without cycling is
// not held, which explains the hold counts.
constexpr const char* PauseItem = "&Pausing (click here to cancel)...";

class SlideshowTest : public BatchTest {
 protected:
  // The common start is an automatic show, five seconds a picture, without cycling; tests change
  // the options before they drop. The three files differ in format and size, so title, width and
  // operation code tell them apart.
  void SetUp() override {
    BatchTest::SetUp();
    Window().DropMode = 0;
    Window().AutoSlideshow = 1;
    Window().DelaySlideshow = 5;
    Window().CycleSlideshow = 0;
    A = MakeFile("a.bmp", 40, 30, 1);
    B = MakeFile("b.gif", 30, 20, 2);
    C = MakeFile("c.jpg", 20, 10, 3);
  }
  // Ends the show with the right button's question answered Yes at the nth hold.
  void StopAtHold(int n) {
    // The count alone is not enough, since it stays at n after that hold is over; the flag makes
    // sure a hold is in progress. n is captured by value because the condition runs during a later
    // Drop, when this call has returned. The answer is queued before the click that brings up the
    // question.
    When([this, n] { return static_cast<int>(HoldStarts().size()) >= n && Window().Batch.WaitingForNext; },
         [this] {
           Headless().QueueMessageBoxAnswer(IDYES);
           RightClick();
         });
  }
  std::string A, B, C;
};

TEST_F(SlideshowTest, EachPictureIsHeldUntilTheTimerTickAndTheLastIsNotHeld) {
  Drop({A, B, C});
  // Three pictures make two holds: a.bmp from 0 to 5000 and b.gif from 5000 to 10000.
  EXPECT_EQ(HoldStarts(), (std::vector<std::int64_t>{0, 5000}));
  // The last picture ended the show at once.
  EXPECT_EQ(Now(), 10000);
  EXPECT_EQ(Window().File.Title, "c.jpg");
  EXPECT_EQ(Window().Width, 20);
  EXPECT_TRUE(MenuSeen(PauseItem));
  for (const batchtest::Sample& s : Samples())
    if (s.waiting) {
      EXPECT_EQ(s.menu, PauseItem);
      EXPECT_EQ(s.menuItems, 1);
      EXPECT_EQ(s.operation, OpSlideshowPause);
    }
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SlideshowTest, TheHoldSleepsInsteadOfPumpingInALoop) {
  Drop({A, B});
  int intakesDuringHold = 0;
  // Counts the samples taken while a.bmp, the only picture held here, is waiting.
  for (const batchtest::Sample& s : Samples()) intakesDuringHold += s.waiting ? 1 : 0;
  // Asleep until the tick: a handful of looks at the queue, not a busy loop.
  EXPECT_GT(intakesDuringHold, 0);
  EXPECT_LT(intakesDuringHold, 10);
}

TEST_F(SlideshowTest, WithoutADelayPicturesFollowAtOnceAndThePauseMenuNeverShows) {
  Window().DelaySlideshow = 0;
  Drop({A, B, C});
  EXPECT_EQ(Now(), 0);
  EXPECT_TRUE(HoldStarts().empty());
  EXPECT_FALSE(MenuSeen(PauseItem));
  EXPECT_EQ(Window().File.Title, "c.jpg");
}

TEST_F(SlideshowTest, ManualAdvanceWaitsForALeftClickAndNeverStartsTheTimer) {
  Window().AutoSlideshow = 0;
  // A delay that must have no effect: if the timer were used, the clock would not stay at 0.
  Window().DelaySlideshow = 30;
  int clicks = 0;
  std::vector<std::string> heldTitles;
  const char* const held[] = {"a.bmp", "b.gif"};
  // Each hook needs both its turn and its title, so a second click cannot fall into the first
  // picture's hold. i is copied because the loop is over when the hooks run.
  for (int i = 0; i < 2; ++i)
    When([this, &clicks, i,
          &held] { return clicks == i && Window().Batch.WaitingForNext && Window().File.Title == held[i]; },
         [&] {
           heldTitles.push_back(Window().File.Title);
           ++clicks;
           LeftClick();
         });
  Drop({A, B, C});
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(heldTitles, (std::vector<std::string>{"a.bmp", "b.gif"}));
  EXPECT_EQ(Now(), 0);  // no timer ran
  EXPECT_TRUE(MenuSeen(PauseItem));
  EXPECT_EQ(Window().File.Title, "c.jpg");
}

TEST_F(SlideshowTest, OneFileWithoutCyclingIsShownAndTheShowEnds) {
  Drop({A});
  EXPECT_EQ(Now(), 0);
  EXPECT_TRUE(HoldStarts().empty());
  EXPECT_EQ(Window().File.Title, "a.bmp");
  EXPECT_EQ(Window().ImageLoaded, 1);
}

TEST_F(SlideshowTest, OneFileCyclingIsHeldAndReloadedUntilStopped) {
  Window().CycleSlideshow = 1;
  int reads = 0;
  int lastOperation = 0;
  When(
      [&] {
        // The condition serves as an observer: it always returns false, so its empty action never
        // runs. One read can be seen many times, so only a change to OpReadJpeg counts; this is
        // why the file dropped is the JPEG one.
        if (Window().Operation.Code() == OpReadJpeg && lastOperation != OpReadJpeg) ++reads;
        lastOperation = Window().Operation.Code();
        return false;
      },
      [] {});
  StopAtHold(3);
  Drop({C});
  EXPECT_EQ(HoldStarts(), (std::vector<std::int64_t>{0, 5000, 10000}));
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(Window().File.Title, "c.jpg");
  EXPECT_EQ(Window().ImageLoaded, 1);
}

TEST_F(SlideshowTest, CyclingHoldsTheLastPictureBeforeTheFirstComesAgain) {
  Window().CycleSlideshow = 1;
  StopAtHold(3);
  Drop({A, B});
  std::vector<std::string> held;
  bool waiting = false;
  for (const batchtest::Sample& s : Samples()) {
    // A hold gives several samples in a row; only the first of each run adds its title.
    if (s.waiting && !waiting) held.push_back(s.title);
    waiting = s.waiting;
  }
  EXPECT_EQ(held, (std::vector<std::string>{"a.bmp", "b.gif", "a.bmp"}));
}

TEST_F(SlideshowTest, TheRightButtonAnsweredNoChangesNothingAndYesStopsAtOnce) {
  When([this] { return Window().Batch.WaitingForNext && Window().File.Title == "a.bmp"; },
       [this] {
         Headless().QueueMessageBoxAnswer(IDNO);
         RightClick();
       });
  When([this] { return Window().Batch.WaitingForNext && Window().File.Title == "b.gif"; },
       [this] {
         Headless().QueueMessageBoxAnswer(IDYES);
         RightClick();
       });
  Drop({A, B, C});
  ASSERT_EQ(BoxTexts(), (std::vector<std::string>{"Do you want to stop ?", "Do you want to stop ?"}));
  // No went on with the show; Yes ended it with b.gif on screen, before its tick.
  EXPECT_EQ(Window().File.Title, "b.gif");
  EXPECT_EQ(Window().ImageLoaded, 1);
  // No left a.bmp its full five seconds, and b.gif was stopped at the start of its hold; its own
  // tick would have come at 10000.
  EXPECT_EQ(Now(), 5000);
  EXPECT_EQ(Window().Batch.StopRequested, 1);
  EXPECT_EQ(Window().Batch.Running, 0);
  EXPECT_EQ(Window().Operation.Code(), 0);
  EXPECT_EQ(GetMenuItemCount(GetMenu(Hwnd())), 5);
}

TEST_F(SlideshowTest, ThePauseMenusCancelStopsTheShow) {
  When([this] { return Window().Batch.WaitingForNext; }, [this] { ChooseCancel(); });
  Drop({A, B, C});
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Are you sure you want to cancel ?"}));
  EXPECT_EQ(Window().File.Title, "a.bmp");
  EXPECT_EQ(Window().ImageLoaded, 1);
  EXPECT_EQ(Now(), 0);
}

TEST_F(SlideshowTest, ClosingDuringAHoldEndsTheShowAndThenTheProgram) {
  When([this] { return Window().Batch.WaitingForNext; },
       [this] {
         Headless().QueueMessageBoxAnswer(IDYES);
         win::input::CloseRequest(Hwnd());
       });
  Drop({A, B, C});
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"Are you sure you want to cancel\nthe current operation and quit ?"}));
  EXPECT_EQ(Window().File.Title, "a.bmp");
  // The clock has not moved, so closing did not wait for the tick.
  EXPECT_EQ(Now(), 0);
  EXPECT_TRUE(QuitRequested());
}

TEST_F(SlideshowTest, AFileThatCannotBeOpenedIsSkippedWithoutAHold) {
  Drop({A, TempPath("missing.bmp"), C});
  // Only a.bmp is held: the missing file gets a message instead, and c.jpg is the last.
  EXPECT_EQ(HoldStarts(), (std::vector<std::int64_t>{0}));
  EXPECT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(Window().File.Title, "c.jpg");
}

TEST_F(SlideshowTest, ACyclingShowEndsAfterARoundWithoutAnyPicture) {
  Window().CycleSlideshow = 1;
  WriteFileBytes(TempPath("notes.txt"), {'h', 'i'});
  // Neither file gives a picture, so without an end after the round the messages would repeat
  // forever.
  Drop({TempPath("gone.bmp"), TempPath("notes.txt")});
  // One round of messages, then the show gives up.
  ASSERT_EQ(BoxTexts().size(), 2u);
  EXPECT_EQ(BoxTexts()[1], "notes.txt\nFile type not recognized");
  EXPECT_EQ(Window().Batch.Running, 0);
  EXPECT_TRUE(AcceptsDroppedFiles(Hwnd()));
}

TEST_F(SlideshowTest, WithoutATimerTheShowGoesOnByClicks) {
  // Every timer the platform has is taken by someone else.
  for (UINT id = 100; SetTimer(Hwnd(), id, 1000000, nullptr); ++id) {
  }
  When([this] { return Window().Batch.WaitingForNext; }, [this] { LeftClick(); });
  Drop({A, B, C});
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "System clock not available,\nproceeding with manual advance.");
  EXPECT_EQ(Headless().MessageBoxes()[0].title, "Paxim 1.5 Error");
  EXPECT_EQ(boxes.size(), 1u);
  // The box was the first picture's pause; the second waited for the click.
  EXPECT_EQ(HoldStarts().size(), 1u);
  // The show itself switched to manual advance; the option still asks for an automatic one.
  EXPECT_EQ(Window().Batch.ManualAdvance, 1);
  EXPECT_EQ(Window().File.Title, "c.jpg");
}

TEST_F(SlideshowTest, ATimerTickOutsideAHoldOnlyClearsTheWaitingFlag) {
  // Set by hand with no show running, so the tick has a flag to clear but no next picture to load.
  Window().Batch.WaitingForNext = 1;
  PostMessage(Hwnd(), WM_TIMER, SlideshowTimerId, 0);
  RunUntilIdle();
  EXPECT_EQ(Window().Batch.WaitingForNext, 0);
  EXPECT_EQ(Window().ImageLoaded, 0);
  EXPECT_TRUE(BoxTexts().empty());
}

// The dialog's bar goes to a minute; a longer delay from the settings file is held whole.
TEST_F(SlideshowTest, ADelayFromTheSettingsFileAboveAMinuteIsHeldWhole) {
  for (const std::int16_t delay : {600, 32767}) {
    Window().DelaySlideshow = delay;
    const std::int64_t start = Now();
    Drop({A, B});
    // Only a.bmp is held, so the clock moves by exactly one delay: 600 gives 600000, and 32767,
    // the largest 16-bit value, gives 32767000. The clock runs on between the two rounds, hence
    // the difference from start.
    EXPECT_EQ(Now() - start, std::int64_t{delay} * 1000) << delay;
  }
}

}  // namespace
