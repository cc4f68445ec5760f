// Full screen (black around the picture, no frame or menu bar, Esc and F11 leave it
// and the window comes back, the pointer hides after it rests on timer 3), and the
// mouse in the view: the middle-button pan, the wheel, Ctrl+wheel around the
// pointer, the double click.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/view/keys.h"
#include "platform/win/cursors.h"
#include "tests/view/view_fixture.h"

namespace {

using viewtest::ViewTest;

class FullScreenTest : public ViewTest {
 protected:
  RECT WindowRect() {
    RECT r;
    GetWindowRect(Hwnd(), &r);
    return r;
  }
  static bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  void Wheel(int delta, POINT client, bool shift = false, bool control = false) {
    ClientToScreen(Hwnd(), &client);
    win::input::MouseWheel(Hwnd(), delta, false, shift, control, client.x, client.y);
    RunUntilIdle();
  }
};

TEST_F(FullScreenTest, ThePictureIsCenteredOnBlackWithoutFrameOrMenuAndEachWayOutRestoresTheWindow) {
  // The headless screen is 1024 x 768; a 4:1 picture fitted leaves black above and below.
  Command(CM_FITTOWINDOW);
  Open(MakePicture("wide.tga", 2000, 500));
  win::input::NativeMove(Hwnd(), 30, 40);
  const RECT before = WindowRect();
  const int clientW = ClientWidth(), clientH = ClientHeight();
  for (const WPARAM leave : {static_cast<WPARAM>(VK_F11), static_cast<WPARAM>(VK_ESCAPE), WPARAM{0}}) {
    SCOPED_TRACE(leave);
    Key(VK_F11);
    ASSERT_TRUE(Window().View.FullScreen);
    EXPECT_TRUE(SameRect(WindowRect(), RECT{0, 0, 1024, 768}));
    // The client is the whole screen: no frame, no menu bar.
    EXPECT_EQ(ClientWidth(), 1024);
    EXPECT_EQ(ClientHeight(), 768);
    // The picture fitted to the screen's width (1024 / 2000), centered on black.
    EXPECT_EQ(Window().ViewWidth(), 1024);
    EXPECT_EQ(Window().ViewHeight(), 256);
    EXPECT_EQ(Window().View.OriginY, 256);
    EXPECT_EQ(Pixel(0, 0), 0u);
    EXPECT_EQ(Pixel(1023, 255), 0u);
    EXPECT_EQ(Pixel(500, 767), 0u);
    EXPECT_EQ(Pixel(0, 256) & 0xFF0000u, 0x070000u);  // the picture's red is 7 everywhere
    EXPECT_EQ(Pixel(1023, 511) & 0xFF0000u, 0x070000u);
    EXPECT_EQ(Pixel(500, 512), 0u);
    // The frame's way out, the Esc key, or the menu command (the double click's).
    if (leave)
      Key(leave);
    else
      Command(CM_FULLSCREEN);
    EXPECT_FALSE(Window().View.FullScreen);
    EXPECT_TRUE(SameRect(WindowRect(), before));
    EXPECT_EQ(ClientWidth(), clientW);
    EXPECT_EQ(ClientHeight(), clientH);
    EXPECT_EQ(Window().View.OriginX, 0);
    EXPECT_EQ(Window().View.OriginY, 0);
    EXPECT_NE(Pixel(0, 0), 0u);
  }
}

TEST_F(FullScreenTest, AtActualSizeALargerPictureScrollsAndASmallerOneIsCentered) {
  Open(MakePicture("big.tga", 1500, 1000));
  Key(VK_F11);
  EXPECT_EQ(Window().View.Factor, 1.0);
  EXPECT_EQ(Window().Scroller->XRange, 1500 - 1024);
  EXPECT_EQ(Window().Scroller->YRange, 1000 - 768);
  Key(VK_END, true);
  // No scroll bars cover the last column and row.
  EXPECT_EQ(ClientWidth(), 1024);
  EXPECT_EQ(ClientHeight(), 768);
  EXPECT_EQ(Pixel(1023, 767) & 0xFFFFu, static_cast<std::uint32_t>(((999 & 0xFF) << 8) | (1499 & 0xFF)));
  Open(MakePicture("small.tga", 100, 50));
  EXPECT_TRUE(Window().View.FullScreen);
  EXPECT_EQ(Window().View.OriginX, 462);
  EXPECT_EQ(Window().View.OriginY, 359);
  EXPECT_EQ(Pixel(461, 359), 0u);
  EXPECT_EQ(Pixel(462, 359), 0x070000u);
  EXPECT_EQ(Pixel(561, 408), 0x070000u | (49 << 8) | 99);
  EXPECT_EQ(Pixel(562, 408), 0u);
}

TEST_F(FullScreenTest, ThePointerHidesAfterThreeSecondsAtRestAndComesBackWhenMoved) {
  Open(MakePicture("p.tga", 300, 200));
  const HCURSOR arrow = GetCursor();
  ASSERT_NE(arrow, nullptr);
  Key(VK_F11);
  Headless().Advance(2999);
  RunUntilIdle();
  EXPECT_EQ(GetCursor(), arrow);
  Headless().Advance(1);
  RunUntilIdle();
  EXPECT_TRUE(Window().View.PointerHidden);
  EXPECT_EQ(GetCursor(), nullptr);
  win::input::MouseMove(Hwnd(), 10, 10);
  RunUntilIdle();
  EXPECT_EQ(GetCursor(), arrow);
  // Moving again puts the hiding off; it comes 3 s after the last move.
  Headless().Advance(2000);
  win::input::MouseMove(Hwnd(), 20, 10);
  RunUntilIdle();
  Headless().Advance(2000);
  RunUntilIdle();
  EXPECT_EQ(GetCursor(), arrow);
  Headless().Advance(1000);
  RunUntilIdle();
  EXPECT_EQ(GetCursor(), nullptr);
  // Leaving full screen shows it, and it stays when the window rests.
  Key(VK_ESCAPE);
  EXPECT_EQ(GetCursor(), arrow);
  Headless().Advance(10000);
  RunUntilIdle();
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_FALSE(Window().View.PointerHidden);
}

TEST_F(FullScreenTest, TheMiddleButtonDragsTheViewAndTheLeftDragStillSelects) {
  Window().AutoResize = 0;  // the window keeps its size: the zoomed picture scrolls in it
  Open(MakePicture("p.tga", 300, 200));
  Command(CM_ZOOMIN);
  Command(CM_ZOOMIN);
  Command(CM_ZOOMIN);  // 300%: 900 x 600 in a smaller client
  Window().Scroller->ScrollTo(100, 100);
  RunUntilIdle();
  win::input::MouseButton(Hwnd(), WM_MBUTTONDOWN, 200, 200, MK_MBUTTON);
  RunUntilIdle();
  win::input::MouseMove(Hwnd(), 160, 170);
  RunUntilIdle();
  EXPECT_EQ(Window().Scroller->XPos, 140);
  EXPECT_EQ(Window().Scroller->YPos, 130);
  win::input::MouseMove(Hwnd(), 180, 250);  // and back the other way
  RunUntilIdle();
  EXPECT_EQ(Window().Scroller->XPos, 120);
  EXPECT_EQ(Window().Scroller->YPos, 50);
  EXPECT_FALSE(Window().Selection.Active);
  win::input::MouseButton(Hwnd(), WM_MBUTTONUP, 180, 250);
  RunUntilIdle();
  win::input::MouseMove(Hwnd(), 100, 100);
  RunUntilIdle();
  EXPECT_EQ(Window().Scroller->XPos, 120);
  EXPECT_EQ(Window().Scroller->YPos, 50);
  DragLeftButton(30, 30, 90, 60);
  EXPECT_TRUE(Window().Selection.Active);
  EXPECT_EQ(Window().Scroller->XPos, 120);
}

TEST_F(FullScreenTest, TheWheelScrollsShiftSidewaysAndCtrlZoomsAroundThePointer) {
  Window().AutoResize = 0;
  Open(MakePicture("p.tga", 250, 200));
  Command(CM_ZOOMIN);
  Command(CM_ZOOMIN);
  Command(CM_ZOOMIN);
  Command(CM_ZOOMIN);  // 400%: 1000 x 800
  Window().Scroller->ScrollTo(100, 100);
  RunUntilIdle();
  Wheel(-WHEEL_DELTA, POINT{50, 50});  // towards the user: down
  EXPECT_EQ(Window().Scroller->YPos, 100 + NotchPixels);
  Wheel(2 * WHEEL_DELTA, POINT{50, 50});
  EXPECT_EQ(Window().Scroller->YPos, 100 - NotchPixels);
  Wheel(-WHEEL_DELTA, POINT{50, 50}, true);
  EXPECT_EQ(Window().Scroller->XPos, 100 + NotchPixels);
  // A fine wheel's half notches add up to one.
  Wheel(-WHEEL_DELTA / 2, POINT{50, 50});
  EXPECT_EQ(Window().Scroller->YPos, 100 - NotchPixels);
  Wheel(-WHEEL_DELTA / 2, POINT{50, 50});
  EXPECT_EQ(Window().Scroller->YPos, 100);
  // Ctrl: one step down the ladder, the image pixel under the pointer staying there.
  const POINT at{200, 150};
  const LONG ix = (at.x + Window().Scroller->XPos) / 4, iy = (at.y + Window().Scroller->YPos) / 4;
  const std::uint32_t under = Pixel(at.x, at.y);
  EXPECT_EQ(under, 0x070000u | (static_cast<std::uint32_t>(iy) << 8) | static_cast<std::uint32_t>(ix));
  Wheel(-WHEEL_DELTA, at, false, true);
  EXPECT_EQ(Window().View.Factor, 3.0);
  EXPECT_EQ(Pixel(at.x, at.y), under);
  Wheel(WHEEL_DELTA, at, false, true);
  EXPECT_EQ(Window().View.Factor, 4.0);
  EXPECT_EQ(Pixel(at.x, at.y), under);
  EXPECT_EQ(Window().Width, 250);
}

TEST_F(FullScreenTest, ADoubleClickTogglesFullScreen) {
  Open(MakePicture("p.tga", 300, 200));
  const RECT before = WindowRect();
  win::input::MouseButton(Hwnd(), WM_LBUTTONDOWN, 50, 50);
  win::input::MouseButton(Hwnd(), WM_LBUTTONUP, 50, 50);
  win::input::MouseButton(Hwnd(), WM_LBUTTONDBLCLK, 50, 50);
  win::input::MouseButton(Hwnd(), WM_LBUTTONUP, 50, 50);
  RunUntilIdle();
  EXPECT_TRUE(Window().View.FullScreen);
  EXPECT_FALSE(Window().Selection.Active);
  win::input::MouseButton(Hwnd(), WM_LBUTTONDBLCLK, 600, 400);
  win::input::MouseButton(Hwnd(), WM_LBUTTONUP, 600, 400);
  RunUntilIdle();
  EXPECT_FALSE(Window().View.FullScreen);
  EXPECT_TRUE(SameRect(WindowRect(), before));
}

TEST_F(FullScreenTest, DuringASlideshowADoubleClickIsTwoClicksOfTheManualAdvance) {
  const std::string a = MakePicture("a.tga", 40, 30);
  const std::string b = MakePicture("b.tga", 30, 20);
  const std::string c = MakePicture("c.tga", 20, 10);
  Window().DropMode = 0;
  Window().AutoSlideshow = 0;
  // The double click's two halves: the first click in a's hold, the second in b's.
  bool clicked = false, fullScreenSeen = false;
  Headless().When([this] { return Window().Batch.WaitingForNext && Window().File.Title == "a.tga"; },
                  [&] {
                    win::input::MouseButton(Hwnd(), WM_LBUTTONDOWN, 5, 5);
                    win::input::MouseButton(Hwnd(), WM_LBUTTONUP, 5, 5);
                  });
  Headless().When([this] { return Window().Batch.WaitingForNext && Window().File.Title == "b.tga"; },
                  [&] {
                    win::input::MouseButton(Hwnd(), WM_LBUTTONDBLCLK, 5, 5);
                    win::input::MouseButton(Hwnd(), WM_LBUTTONUP, 5, 5);
                    clicked = true;
                  });
  Headless().When([&] { return clicked && Window().View.FullScreen; }, [&] { fullScreenSeen = true; });
  win::input::DropFiles(Hwnd(), {a, b, c});
  RunUntilIdle();
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(fullScreenSeen);
  EXPECT_FALSE(Window().View.FullScreen);
  EXPECT_EQ(Window().File.Title, "c.tga");  // the two clicks went on twice
  EXPECT_EQ(Window().Batch.Running, 0);
}

}  // namespace
