// Window geometry and the messages it produces.
#include <memory>
#include <optional>

#include "platform/win/input.h"
#include "recorder.h"

namespace {

class WindowsTest : public PlatformTest {};

TEST_F(WindowsTest, ClientAreaIsTheWindowWithoutFrameCaptionMenuAndBars) {
  HWND a = MakeWindow(480, 320);
  RECT r;
  GetClientRect(a, &r);
  // Default metrics supply the expected numbers, so these checks follow the layout constants
  // instead of repeating them.
  backend::Metrics m;
  EXPECT_EQ(r.right, 480 - 2 * m.borderWidth);
  EXPECT_EQ(r.bottom, 320 - 2 * m.borderWidth - m.captionHeight);
  // Even a menu without items takes a full menu row. It comes out of the client area, and the
  // outer size stays as it was.
  SetMenu(a, CreateMenu());
  GetClientRect(a, &r);
  EXPECT_EQ(r.bottom, 320 - 2 * m.borderWidth - m.captionHeight - m.menuHeight);
  GetWindowRect(a, &r);
  EXPECT_EQ(r.right - r.left, 480);
}

TEST_F(WindowsTest, SetWindowPosFromInsideWmSizeSendsOneMoreWmSizeAndNoMore) {
  HWND a = MakeWindow(300, 200);
  Forget();
  int depth = 0;
  OnMessage = [&](HWND h, UINT msg, WPARAM, LPARAM) {
    // Only the first WM_SIZE resizes again. The outer call reports 400 by 300 and the nested one
    // 250 by 150, two messages in all.
    if (msg == WM_SIZE && depth++ == 0) SetWindowPos(h, nullptr, 0, 0, 250, 150, SWP_NOZORDER | SWP_NOMOVE);
  };
  SetWindowPos(a, nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  auto sizes = Got(WM_SIZE);
  ASSERT_EQ(sizes.size(), 2u);
  backend::Metrics m;
  // The recorder logs a message before it runs the hook, so the nested size is the second entry.
  EXPECT_EQ(LOWORD(sizes[1].lParam), 250 - 2 * m.borderWidth);
  // The same size again sends nothing.
  Forget();
  // The hook is still set, but depth is now 2, so it would not resize again and hide a stray
  // message.
  SetWindowPos(a, nullptr, 0, 0, 250, 150, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_TRUE(Got(WM_SIZE).empty());
}

TEST_F(WindowsTest, ScrollBarsShowWithARangeAndChangeTheClientArea) {
  HWND a = MakeWindow(300, 200, WS_HSCROLL | WS_VSCROLL);
  RECT before, after;
  GetClientRect(a, &before);
  Forget();
  // The window has the scroll bar styles from the start, but the bar takes room only once its
  // range is not empty.
  SetScrollRange(a, SB_VERT, 0, 50, TRUE);
  GetClientRect(a, &after);
  backend::Metrics m;
  EXPECT_EQ(after.right, before.right - m.vscrollWidth);
  ASSERT_EQ(Got(WM_SIZE).size(), 1u);
  // The return value is the previous position, 0. The requested 80 lies beyond the range's end.
  EXPECT_EQ(SetScrollPos(a, SB_VERT, 80, TRUE), 0);
  EXPECT_EQ(GetScrollPos(a, SB_VERT), 50);  // clamped
  Forget();
  SetScrollRange(a, SB_VERT, 0, 20, TRUE);  // still shown: no WM_SIZE
  EXPECT_TRUE(Got(WM_SIZE).empty());
  // Shrinking the range to 20 pulls the position down from 50 as well.
  EXPECT_EQ(GetScrollPos(a, SB_VERT), 20);
  // An empty range hides the bar, which gives its width back and sends the one WM_SIZE counted
  // since the last Forget.
  SetScrollRange(a, SB_VERT, 0, 0, TRUE);
  GetClientRect(a, &after);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(Got(WM_SIZE).size(), 1u);
}

TEST_F(WindowsTest, MinimizeAndMaximizeReportTheirSizeTypes) {
  HWND a = MakeWindow(300, 200);
  Forget();
  ShowWindow(a, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(a));
  ShowWindow(a, SW_RESTORE);
  ShowWindow(a, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(a));
  auto sizes = Got(WM_SIZE);
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_EQ(sizes[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(sizes[1].wParam, SIZE_RESTORED);
  // Restoring brings back the width from before the minimize: 300 less 8 for the two side borders,
  // so 292.
  EXPECT_EQ(LOWORD(sizes[1].lParam), 300 - 8);
  EXPECT_EQ(sizes[2].wParam, SIZE_MAXIMIZED);
  RECT r;
  GetWindowRect(a, &r);
  // Maximized, the window is as wide as the 1024 pixel screen.
  EXPECT_EQ(r.right - r.left, 1024);
}

TEST_F(WindowsTest, ScreenAndMetricsAreTheDocumentedOnes) {
  RECT s;
  GetWindowRect(GetDesktopWindow(), &s);
  EXPECT_EQ(s.right, 1024);
  EXPECT_EQ(s.bottom, 768);
  // These are literal numbers, so a change of the default metrics shows up here even where other
  // tests would follow it.
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 20);
}

TEST_F(WindowsTest, DestroyingSendsWmDestroyAndInvalidatesTheHandle) {
  HWND a = MakeWindow();
  // The timer is left running on purpose: destroying the window must remove it, so that KillTimer
  // fails below.
  SetTimer(a, 3, 10, nullptr);
  Forget();
  EXPECT_TRUE(DestroyWindow(a));
  // No queue is pumped here, so WM_DESTROY must have been sent during DestroyWindow itself.
  EXPECT_EQ(Got(WM_DESTROY).size(), 1u);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_FALSE(KillTimer(a, 3));
  EXPECT_FALSE(DestroyWindow(a));
}

TEST_F(WindowsTest, ScreenToClientPutsTheClientOriginAtZero) {
  HWND a = MakeWindow(300, 200);
  SetMenu(a, CreateMenu());
  POINT p{0, 0};
  ClientToScreen(a, &p);
  backend::Metrics m;
  // MakeWindow places windows at 10, 10, and the client origin lies inside the frame, below the
  // caption and the menu.
  EXPECT_EQ(p.x, 10 + m.borderWidth);
  EXPECT_EQ(p.y, 10 + m.borderWidth + m.captionHeight + m.menuHeight);
  ScreenToClient(a, &p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
}

}  // namespace

namespace {

// A backend whose window manager frames windows unevenly and keeps a panel at the
// top of the screen; the frame can change as a real one does once a window is mapped.
class FramedBackend : public headless::HeadlessBackend {
 public:
  std::optional<backend::Frame> NativeFrame(HWND) const override { return Frame; }
  RECT WorkArea() const override { return RECT{0, 30, 1024, 768}; }
  // The order is left, top, right, bottom: 1 + 1 come off the width and 20 + 5 off the height.
  // Tests change it in place to imitate a new frame.
  backend::Frame Frame{1, 20, 1, 5};
};

class FramedWindowsTest : public PlatformTest {
 protected:
  void SetUp() override {
    // The base class resets the platform and installs its own backend, so it has to run before
    // this one is installed in its place.
    PlatformTest::SetUp();
    auto b = std::make_unique<FramedBackend>();
    // The plain pointer is taken before the move, which leaves b null. Ownership goes to the
    // platform, and tests use Framed from here on instead of Headless.
    Framed = b.get();
    backend::Install(std::move(b));
  }
  FramedBackend* Framed = nullptr;
};

TEST_F(FramedWindowsTest, TheWindowRectangleHoldsTheFrameAndTheDesktopIsTheWorkArea) {
  HWND a = MakeWindow(480, 320);
  SetMenu(a, CreateMenu());
  RECT c, w, desk;
  GetClientRect(a, &c);
  GetWindowRect(a, &w);
  const backend::Metrics m;
  EXPECT_EQ(c.right, 480 - 2);
  EXPECT_EQ(c.bottom, 320 - 25 - m.menuHeight);
  POINT origin{0, 0};
  ClientToScreen(a, &origin);
  EXPECT_EQ(origin.x, w.left + 1);
  EXPECT_EQ(origin.y, w.top + 20 + m.menuHeight);
  GetWindowRect(GetDesktopWindow(), &desk);
  // The desktop starts below the 30 pixel panel.
  EXPECT_EQ(desk.top, 30);
  EXPECT_EQ(desk.bottom, 768);
}

TEST_F(FramedWindowsTest, ASizableWindowKeepsItsMinimumWidthAndRoomForFrameAndMenu) {
  HWND a = MakeWindow(480, 320);
  SetMenu(a, CreateMenu());
  SetWindowPos(a, nullptr, 0, 0, 1, 1, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  RECT w, c;
  GetWindowRect(a, &w);
  GetClientRect(a, &c);
  const backend::Metrics m;
  // A width of 1 is raised to the minimum. The height of 1 is raised to the frame's 20 + 5 and the
  // menu row, which leaves no client rows.
  EXPECT_EQ(w.right - w.left, m.minTrackWidth);
  EXPECT_EQ(w.bottom - w.top, 25 + m.menuHeight);
  EXPECT_EQ(c.bottom, 0);  // empty, and growing the window by n gives n rows
  SetWindowPos(a, nullptr, 0, 0, 1, w.bottom - w.top + 7, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  GetClientRect(a, &c);
  EXPECT_EQ(c.bottom, 7);
}

TEST_F(FramedWindowsTest, AFrameThatChangesKeepsTheWindowSizeAndReportsTheNewClient) {
  HWND a = MakeWindow(480, 320);
  Drain();
  Forget();
  // This changes the backend alone; the window learns of it through FrameChanged. The client width
  // becomes 480 - 4 - 4 = 472.
  Framed->Frame = backend::Frame{4, 30, 4, 4};
  win::input::FrameChanged(a);
  Drain();
  RECT w, c;
  GetWindowRect(a, &w);
  GetClientRect(a, &c);
  EXPECT_EQ(w.right - w.left, 480);
  EXPECT_EQ(c.right, 472);
  const auto sizes = Got(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(LOWORD(sizes[0].lParam), 472);
  // Unchanged, it reports nothing.
  Forget();
  // The frame is the same as at the last call, so a repeated notice must not make the program lay
  // itself out again.
  win::input::FrameChanged(a);
  Drain();
  EXPECT_TRUE(Got(WM_SIZE).empty());
}

}  // namespace
