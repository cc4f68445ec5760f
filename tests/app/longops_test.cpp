// Long operations with a small test codec: the one-item menu, the progress caption,
// cancelling from inside the codec's own loop, closing during an operation.
#include <vector>

#include "app/commands.h"
#include "app/longops.h"
#include "formats/codec.h"
#include "platform/win/input.h"
#include "tests/support/fixture.h"

namespace {

// The test codec "reads" rows pass by pass under the GIF reader's operation code,
// reporting progress to the window's codec report the way every codec does (where a
// pending cancel unwinds it), and owns a buffer the cancel must leave no trace of.
int LiveBuffers = 0;
int RowsDone = 0;

struct Buffer {
  Buffer() { ++LiveBuffers; }
  ~Buffer() { --LiveBuffers; }
};

int TestRead(int rows, int passes) {
  try {
    MainWindow->DiscardImage();
    Buffer buffer;
    for (int pass = 0; pass < passes; ++pass) {
      int last = -1;
      for (int row = 0; row < rows; ++row) {
        int percent = row * 100 / rows;
        if (percent != last) {
          last = percent;
          MainWindow->Report().Progress(pass, passes, percent);
        }
        ++RowsDone;
      }
    }
    return 1;
  } catch (const OperationAbandoned&) {
    return 0;
  }
}

class LongOperationTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    LiveBuffers = RowsDone = 0;
  }
  // What a file command does around a reader.
  int Load(int rows = 200, int passes = 2) {
    TImageWindow& w = Window();
    w.WaitCursor();
    w.AssignMenu("LOAD_MENU");
    w.File.Title = "X.GIF";
    w.Operation.Set(OpReadGif, true);
    int ok = TestRead(rows, passes);
    w.AssignMenu("PAXIM_MAIN");
    w.UpdateCaption();
    w.ArrowCursor();
    w.SetOperation(0);
    return ok;
  }
  void ChooseCancelAt(const std::string& captionPart) {
    Headless().When([this, captionPart] { return Caption().find(captionPart) != std::string::npos; },
                    [this] { win::input::ChooseMenuCommand(Hwnd(), CM_CANCEL); });
  }
};

TEST_F(LongOperationTest, TheOneItemMenuReplacesTheBarAndComesBack) {
  std::string item;
  int items = -1;
  Headless().When([this] { return Window().Operation.Code() != 0; },
                  [&] {
                    HMENU bar = GetMenu(Hwnd());
                    items = GetMenuItemCount(bar);
                    item = GetMenuText(bar, 0, MF_BYPOSITION);
                  });
  EXPECT_EQ(Load(), 1);
  EXPECT_EQ(items, 1);
  EXPECT_EQ(item, "&Loading (click here to cancel)...");
  EXPECT_EQ(GetMenuItemCount(GetMenu(Hwnd())), 5);
  EXPECT_EQ(Window().Operation.Code(), 0);
}

TEST_F(LongOperationTest, TheCaptionShowsPassAndPercentRightAligned) {
  std::vector<std::string> captions;
  Headless().When(
      [&] {
        captions.push_back(Caption());
        return false;
      },
      [] {});
  Load(200, 2);
  auto has = [&](const std::string& c) { return std::find(captions.begin(), captions.end(), c) != captions.end(); };
  EXPECT_TRUE(has("Paxim 1.5 - X.GIF: 1/2   0%"));
  EXPECT_TRUE(has("Paxim 1.5 - X.GIF: 2/2  50%"));
  EXPECT_TRUE(has("Paxim 1.5 - X.GIF: 2/2  99%"));
  EXPECT_FALSE(has("Paxim 1.5 - X.GIF: 2/2 100%"));
}

TEST_F(LongOperationTest, ProgressIsReportedOnlyWhenThePercentageChanges) {
  int reports = 0;
  std::string last;
  Headless().When(
      [&] {
        if (Caption() != last) {
          last = Caption();
          ++reports;
        }
        return false;
      },
      [] {});
  Load(10000, 1);
  EXPECT_EQ(reports, 100);
}

// A reader taking input with no row to report: the window pumps its messages (where
// the cancel item is chosen) only once the interval has passed on the clock since
// the last pump, and a confirmed cancel unwinds from there.
TEST_F(LongOperationTest, TakingInputPumpsEveryFewTensOfMillisecondsAndACancelUnwindsThere) {
  TImageWindow& w = Window();
  w.Operation.Set(OpReadGif, true);
  CodecReport& report = w.Report();
  Headless().Advance(WindowReport::InputPollInterval);
  const int pumps = Headless().PumpCount();
  report.TakingInput();
  EXPECT_EQ(Headless().PumpCount(), pumps + 1);
  for (int i = 0; i < 1000; ++i) report.TakingInput();
  Headless().Advance(WindowReport::InputPollInterval - 1);
  report.TakingInput();
  EXPECT_EQ(Headless().PumpCount(), pumps + 1) << "no pump before the interval has passed";

  Headless().QueueMessageBoxAnswer(IDYES);
  PostMessage(Hwnd(), WM_COMMAND, CM_CANCEL, 0);
  report.TakingInput();
  EXPECT_TRUE(w.Operation.Running()) << "the click waits for the next pump";
  Headless().Advance(1);
  EXPECT_THROW(report.TakingInput(), OperationAbandoned);
  EXPECT_FALSE(w.Operation.Running());
  w.SetOperation(0);
}

TEST_F(LongOperationTest, CancelAnsweredNoLetsTheOperationFinish) {
  ChooseCancelAt(" 30%");
  Headless().QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Load(200, 1), 1);
  EXPECT_EQ(RowsDone, 200);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "Are you sure you want to cancel ?");
  EXPECT_EQ(Headless().MessageBoxes()[0].title, "Paxim 1.5 Confirmation");
}

TEST_F(LongOperationTest, CancelAnsweredYesUnwindsToTheAbandonPoint) {
  PlaceImage(2, 2, 24, std::vector<BYTE>(12, 9));
  ChooseCancelAt("2/2  10%");
  Headless().QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Load(200, 2), 0);
  EXPECT_LT(RowsDone, 400);
  EXPECT_EQ(LiveBuffers, 0);
  EXPECT_EQ(Window().ImageLoaded, 0);
  EXPECT_EQ(Caption(), "Paxim 1.5");
  EXPECT_EQ(Window().Operation.Code(), 0);
  EXPECT_EQ(GetMenuItemCount(GetMenu(Hwnd())), 5);
  EXPECT_EQ(Headless().MessageBoxes().size(), 1u);  // a cancel shows no message
}

TEST_F(LongOperationTest, AStaleCancelClickAfterTheEndAsksNothing) {
  EXPECT_EQ(Load(10, 1), 1);
  Command(CM_CANCEL);
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

TEST_F(LongOperationTest, ClosingDuringAnOperationAsksAndOnNoGoesOn) {
  Headless().When([this] { return Caption().find(" 40%") != std::string::npos; },
                  [this] { win::input::CloseRequest(Hwnd()); });
  Headless().QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(Load(100, 1), 1);
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "Are you sure you want to cancel\nthe current operation and quit ?");
  RunUntilIdle();
  EXPECT_FALSE(QuitRequested());
  EXPECT_TRUE(IsWindow(Hwnd()));
}

TEST_F(LongOperationTest, ClosingDuringAnOperationOnYesEndsTheProgramAfterTheUnwind) {
  Headless().When([this] { return Caption().find(" 40%") != std::string::npos; },
                  [this] { win::input::CloseRequest(Hwnd()); });
  Headless().QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Load(100, 1), 0);
  // The window object is still there for the command to finish with.
  EXPECT_TRUE(IsWindow(Hwnd()));
  EXPECT_EQ(Caption(), "Paxim 1.5");
  EXPECT_EQ(LiveBuffers, 0);
  RunUntilIdle();
  EXPECT_TRUE(QuitRequested());
}

TEST_F(LongOperationTest, CancelOfAnOperationWithoutACancelStepOnlySetsTheFlags) {
  Window().SetOperation(OpWriteBmp);
  Window().CancelOperation();
  EXPECT_EQ(Window().Operation.CancelRequested(), 1);
  EXPECT_EQ(Window().Operation.Code(), 0);
  Window().Batch.Running = 1;
  Window().SetOperation(OpSlideshowPause);
  Window().CancelOperation();
  EXPECT_EQ(Window().Batch.StopRequested, 1);
  Window().SetOperation(0);
  EXPECT_EQ(Window().Operation.CancelRequested(), 0);
}

}  // namespace

namespace {

// The operation's own state: a cancel clears the code at once and unwinds the next
// progress check only when the operation can be cancelled; a new operation forgets it.
TEST(LongOperationState, ACancelIsPendingOnlyForACancellableOperation) {
  struct Case {
    int code;
    bool cancellable;
    bool unwinds;
  };
  const Case cases[] = {
      {OpReadPng, true, true},
      {OpWriteBmp, false, false},
      {OpNone, true, false},
  };
  for (const Case& c : cases) {
    LongOperation op;
    op.Set(c.code, c.cancellable);
    op.Cancel();
    EXPECT_FALSE(op.Running()) << c.code;
    EXPECT_TRUE(op.CancelRequested()) << c.code;
    bool unwound = false;
    try {
      op.CheckCancel();
    } catch (const OperationAbandoned&) {
      unwound = true;
    }
    EXPECT_EQ(unwound, c.unwinds) << c.code;
    EXPECT_NO_THROW(op.CheckCancel()) << "a cancel unwinds once";
    op.Set(c.code, c.cancellable);
    EXPECT_FALSE(op.CancelRequested()) << c.code;
  }
}

}  // namespace
