// The selection drag, driven by the mouse as a user would: the rectangle it leaves,
// the caption, the inverted outline in the client area, auto-scrolling, the right
// button, and the buttons' roles while a batch of dropped files runs.
#include <string>

#include "edittest.h"
#include "platform/win/input.h"

namespace edittest {
namespace {

// A drag shows its size in the caption; this is the text that has to return when the button is
// released.
constexpr const char* PictureCaption = "Paxim 1.5 - PICTURE.BMP: 100x80x16.7 Million";

// The tests press, move and release the mouse at client positions, then compare the corners stored
// in Selection, the caption and the pixels of the client area. Corners are picture positions, so
// the scroll offset is added to the mouse position. ExpectShown wants the bare picture and
// ExpectShownWithOutline the picture with the outline inverted.
class SelectionTest : public EditTest {
 protected:
  // Both corners belong to the selection, so its width is x1 - x0 + 1. After the release the start
  // is the upper left corner; during a drag the two may still be reversed.
  void ExpectSelection(LONG x0, LONG y0, LONG x1, LONG y1) {
    EXPECT_TRUE(Window().Selection.Active);
    EXPECT_EQ(Window().Selection.StartX, x0);
    EXPECT_EQ(Window().Selection.StartY, y0);
    EXPECT_EQ(Window().Selection.EndX, x1);
    EXPECT_EQ(Window().Selection.EndY, y1);
  }
};

TEST_F(SelectionTest, DragLeavesANormalisedRectangleWhateverItsDirection) {
  ShowPicture(100, 80);
  const struct {
    int x0, y0, x1, y1;
  } drags[] = {{10, 20, 60, 50}, {60, 50, 10, 20}, {60, 20, 10, 50}, {10, 50, 60, 20}};
  for (const auto& d : drags) {
    // From the second drag on, an older selection is present, so its outline has to be removed
    // before the new one is drawn.
    Drag(d.x0, d.y0, d.x1, d.y1);
    ExpectSelection(10, 20, 60, 50);
    ExpectShownWithOutline(10, 20, 60, 50, "after the drag");
  }
  EXPECT_FALSE(Window().Selection.Dragging);
  EXPECT_EQ(Caption(), PictureCaption);
}

TEST_F(SelectionTest, ClickOrDragAlongOneColumnOrRowLeavesNoSelection) {
  ShowPicture(100, 80);
  const struct { int x0, y0, x1, y1; } strokes[] = {{50, 50, 50, 50}, {10, 10, 10, 40}, {10, 10, 40, 10}};
  for (const auto& s : strokes) {
    // A fresh selection before the stroke gives it an old outline to remove; the ASSERT makes sure
    // that there was one.
    Drag(10, 20, 60, 50);
    ASSERT_TRUE(Window().Selection.Active);
    Drag(s.x0, s.y0, s.x1, s.y1);
    EXPECT_FALSE(Window().Selection.Active) << s.x0 << "," << s.y0 << " to " << s.x1 << "," << s.y1;
    ExpectShown("the old outline and the stroke are gone");
  }
  // The smallest selection: 2 x 2 pixels.
  Drag(10, 10, 11, 11);
  ExpectSelection(10, 10, 11, 11);
}

TEST_F(SelectionTest, CaptionShowsTheInclusiveSizeWhileDragging) {
  ShowPicture(100, 80);
  LeftDown(10, 20);
  EXPECT_EQ(Caption(), "(1x1)");
  // Capture keeps the mouse messages coming to this window when the pointer leaves it;
  // auto-scrolling relies on that.
  EXPECT_EQ(GetCapture(), Hwnd());
  MoveTo(19, 24);
  // Both ends count: 19 - 10 + 1 = 10 columns and 24 - 20 + 1 = 5 rows.
  EXPECT_EQ(Caption(), "(10x5)");
  MoveTo(5, 20);
  // Left of the start the distance is taken without its sign: 10 - 5 + 1 = 6.
  EXPECT_EQ(Caption(), "(6x1)");
  LeftUp(5, 20);
  EXPECT_EQ(Caption(), PictureCaption);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SelectionTest, OutlineIsTheInvertedPictureAndASecondDrawRemovesIt) {
  ShowPicture(100, 80);
  LeftDown(10, 20);
  ExpectShown("an outline of one point draws nothing");
  MoveTo(40, 50);
  ExpectShownWithOutline(10, 20, 40, 50, "while dragging");
  // The move has to invert the old outline again before drawing the new one, otherwise the lines
  // to 40,50 would stay visible.
  MoveTo(70, 30);
  ExpectShownWithOutline(10, 20, 70, 30, "moved on");
  LeftUp(70, 30);
  ExpectShownWithOutline(10, 20, 70, 30, "released");
  Window().DrawSelection();
  ExpectShown("drawn a second time");
  Window().DrawSelection();
  ExpectShownWithOutline(10, 20, 70, 30, "drawn a third time");
}

// A paint redraws the part of the outline in the rectangle it painted, so that the
// outline stays whole and a later removal leaves no stray pixel.
TEST_F(SelectionTest, PaintsKeepTheOutlineWhole) {
  ShowPicture(100, 80);
  Drag(10, 20, 60, 50);
  // Right and bottom are exclusive in a RECT, so {10, 20, 11, 21} and {60, 50, 61, 51} are single
  // corner pixels of the outline. {20, 30, 50, 40} lies wholly inside it, and {0, 0, 10, 20} ends
  // just before it.
  const RECT rects[] = {{0, 0, 100, 80},  {30, 0, 70, 30},  {55, 25, 80, 80}, {0, 45, 20, 80},
                        {20, 30, 50, 40}, {10, 20, 11, 21}, {60, 50, 61, 51}, {0, 0, 10, 20}};
  for (const RECT& r : rects) {
    InvalidateRect(Hwnd(), &r, FALSE);
    RunUntilIdle();
    ExpectShownWithOutline(10, 20, 60, 50,
                           ("after painting " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                            std::to_string(r.right) + "," + std::to_string(r.bottom))
                               .c_str());
  }
  // Drawing inverts, so a pixel that some paint had missed or inverted twice would now be left as
  // a stray.
  Window().DrawSelection();
  ExpectShown("removed after the paints");
}

TEST_F(SelectionTest, RestoringAMinimizedWindowDrawsTheWholeOutline) {
  ShowPicture(100, 80);
  Drag(10, 20, 60, 50);
  RECT r;
  // The size is noted before minimizing, because the restore has to be given it again.
  GetWindowRect(Hwnd(), &r);
  win::input::NativeResize(Hwnd(), 0, 0, SIZE_MINIMIZED);
  RunUntilIdle();
  // The flag is raised while the window is minimized and cleared by the paint after the restore,
  // which draws the whole outline instead of just a painted part.
  EXPECT_TRUE(Window().Selection.RedrawOutline);
  win::input::NativeResize(Hwnd(), r.right - r.left, r.bottom - r.top, SIZE_RESTORED);
  InvalidateRect(Hwnd(), nullptr, TRUE);
  RunUntilIdle();
  EXPECT_FALSE(Window().Selection.RedrawOutline);
  ExpectShownWithOutline(10, 20, 60, 50, "restored");
}

TEST_F(SelectionTest, DragPastTheEdgeOfAPictureThatFitsStopsAtItsLastColumn) {
  ShowPicture(100, 80);
  // A range of 0 means there is nowhere to scroll, so the corner has to stop at the last column:
  // 150 becomes 99, and the caption counts 99 - 10 + 1 = 90.
  ASSERT_EQ(Window().Scroller->XRange, 0);
  LeftDown(10, 10);
  MoveTo(150, 30);
  EXPECT_EQ(Window().Selection.EndX, 99);
  EXPECT_EQ(XPos(), 0);
  EXPECT_EQ(Caption(), "(90x21)");
  ExpectShownWithOutline(10, 10, 99, 30, "past the right edge");
  // A timer tick with the pointer still outside must not scroll either.
  Tick();
  EXPECT_EQ(XPos(), 0);
  LeftUp(150, 30);
  ExpectSelection(10, 10, 99, 30);
}

TEST_F(SelectionTest, HoldingTheMouseOutsideScrollsHalfAPageEveryTick) {
  ShowPicture(2000, 1500);
  TScroller& s = *Window().Scroller;
  ASSERT_GT(s.XRange, 0);
  const LONG step = s.XPage / 2;
  // With a step of 0 the loop below would make no progress toward the range.
  ASSERT_GT(step, 0);
  const int outside = ClientWidth() + 10;
  LeftDown(50, 50);
  MoveTo(outside, 200);
  EXPECT_EQ(XPos(), step);  // the move itself scrolls once
  LONG expected = step;
  int ticks = 0;
  while (expected < s.XRange && ticks < 1000) {
    Tick();
    ++ticks;
    // The last step may be shorter, since the position is cut off at the range.
    expected = std::min<LONG>(expected + step, s.XRange);
    ASSERT_EQ(XPos(), expected) << "after tick " << ticks;
    // The corner sticks to the right edge of the view, scroll position plus client width, until
    // the picture's last column, 1999, caps it.
    EXPECT_EQ(Window().Selection.EndX, std::min<LONG>(XPos() + ClientWidth(), 1999));
  }
  Tick();
  EXPECT_EQ(XPos(), s.XRange) << "stops at the range";
  EXPECT_EQ(YPos(), 0);
  ExpectShownWithOutline(50, 50, Window().Selection.EndX, 200, "scrolled to the end");
  LeftUp(outside, 200);
  // Kept because the view is scrolled back next; the finished selection must still end where the
  // drag left it.
  const LONG end = XPos();
  Window().Scroller->ScrollTo(0, 0);
  RunUntilIdle();
  PlaceCursor(outside, 200);
  Tick();
  EXPECT_EQ(XPos(), 0) << "the timer ends with the drag";
  EXPECT_EQ(Window().Selection.EndX, std::min<LONG>(end + ClientWidth(), 1999));
}

TEST_F(SelectionTest, RightClickLeftOfTheWindowThrowsTheCornerToColumnZero) {
  ShowPicture(2000, 1500);
  Window().Scroller->ScrollTo(600, 0);
  RunUntilIdle();
  LeftDown(100, 100);
  // The scroll position 600 plus the mouse position 100.
  EXPECT_EQ(Window().Selection.StartX, 700);
  MoveTo(-20, 150);  // negative: the mouse is captured
  const LONG afterMove = 600 - Window().Scroller->XPage / 2;
  EXPECT_EQ(XPos(), afterMove);
  // Left of the window the corner goes to the first visible column, which is the scroll position
  // after the half page.
  EXPECT_EQ(Window().Selection.EndX, afterMove);
  const std::string caption = Caption();
  RightDown(-20, 150);
  // The right button goes on to column 0 and scrolls the view there in one go, while the row keeps
  // following the mouse.
  EXPECT_EQ(Window().Selection.EndX, 0);
  EXPECT_EQ(Window().Selection.EndY, 150);
  EXPECT_EQ(XPos(), 0);
  EXPECT_EQ(Caption(), caption) << "the right button leaves the caption";
  EXPECT_TRUE(Window().Selection.Dragging);
  // The corners are still reversed, 700 to 0, because only the release puts them in order.
  ExpectShownWithOutline(700, 100, 0, 150, "thrown to the left edge");
  Window().DrawSelection();
  ExpectShown("removed");
}

TEST_F(SelectionTest, RightClickInsideTheWindowChangesNothing) {
  ShowPicture(100, 80);
  LeftDown(10, 10);
  MoveTo(30, 40);
  RightDown(30, 40);
  EXPECT_EQ(Window().Selection.EndX, 30);
  EXPECT_EQ(Window().Selection.EndY, 40);
  // Outside a batch the right button must not ask whether to stop.
  EXPECT_TRUE(Headless().MessageBoxes().empty());
  ExpectShownWithOutline(10, 10, 30, 40, "after the right click");
}

TEST_F(SelectionTest, WithoutATimerTheDragGoesOnAfterTheMessage) {
  ShowPicture(100, 80);
  // Uses up the timers until SetTimer returns 0, so that the drag gets none. Different ids are
  // needed, since a repeated id would replace its timer instead of taking another.
  for (UINT id = 100; SetTimer(Hwnd(), id, 60000, nullptr); ++id) {
  }
  Drag(10, 10, 40, 30);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "System clock not available,\nproceeding with manual advance.");
  ExpectSelection(10, 10, 40, 30);
}

TEST_F(SelectionTest, WithoutAnImageTheButtonsDoNothing) {
  LeftDown(10, 10);
  MoveTo(40, 40);
  LeftUp(40, 40);
  EXPECT_FALSE(Window().Selection.Dragging);
  EXPECT_FALSE(Window().Selection.Active);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Caption(), "Paxim 1.5");
}

TEST_F(SelectionTest, DuringABatchTheLeftButtonAdvancesAndTheRightAsksToStop) {
  ShowPicture(100, 80);
  TImageWindow& w = Window();
  w.Batch.Running = 1;
  w.Batch.ManualAdvance = 1;
  w.Batch.WaitingForNext = 1;
  // While the batch waits, the press just ends the wait: no drag starts and the mouse is not
  // captured.
  LeftDown(10, 10);
  EXPECT_FALSE(w.Batch.WaitingForNext);
  EXPECT_FALSE(w.Selection.Dragging);
  EXPECT_EQ(GetCapture(), nullptr);
  LeftUp(10, 10);

  // The answer is queued first because the box opens and closes within the click.
  Headless().QueueMessageBoxAnswer(IDNO);
  RightDown(10, 10);
  ASSERT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headless().MessageBoxes()[0].text, "Do you want to stop ?");
  EXPECT_FALSE(w.Batch.StopRequested);
  Headless().QueueMessageBoxAnswer(IDYES);
  RightDown(10, 10);
  EXPECT_TRUE(w.Batch.StopRequested);
  RightDown(10, 10);
  // The two boxes are those answered No and Yes; the third click finds StopRequested set and shows
  // none.
  EXPECT_EQ(Headless().MessageBoxes().size(), 2u) << "asked no more once stopping";

  // Once stopping, a click no longer ends the wait.
  w.Batch.WaitingForNext = 1;
  LeftDown(10, 10);
  EXPECT_TRUE(w.Batch.WaitingForNext);
  EXPECT_FALSE(w.Selection.Active);
}

}  // namespace
}  // namespace edittest
