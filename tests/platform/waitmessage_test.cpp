// WaitMessage: it returns at once when a message for the window is there, and
// otherwise sleeps until that window's next timer, leaving messages in the queue.
#include "recorder.h"

namespace {

class WaitMessageTest : public PlatformTest {};

TEST_F(WaitMessageTest, ReturnsAtOnceWhenAMessageForTheWindowIsWaiting) {
  HWND a = MakeWindow();
  Drain();
  ASSERT_NE(SetTimer(a, 1, 5000, nullptr), 0u);
  PostMessage(a, WM_USER, 0, 0);
  WaitMessage(a);
  EXPECT_EQ(Headless->NowMs(), 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);
  // A paint waiting counts as well.
  InvalidateRect(a, nullptr, FALSE);
  WaitMessage(a);
  EXPECT_EQ(Headless->NowMs(), 0);
}

TEST_F(WaitMessageTest, SleepsUntilTheWindowsOwnTimerIsDue) {
  HWND a = MakeWindow(), b = MakeWindow();
  Drain();
  ASSERT_NE(SetTimer(a, 1, 5000, nullptr), 0u);
  ASSERT_NE(SetTimer(b, 1, 1000, nullptr), 0u);
  // Another window's message and sooner timer do not wake a wait for this one.
  PostMessage(b, WM_USER, 0, 0);
  WaitMessage(a);
  EXPECT_EQ(Headless->NowMs(), 5000);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(m.wParam, 1u);
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);
}

}  // namespace
