// The message queue: order, window filter, WM_QUIT, WM_PAINT and timers.
#include "recorder.h"

namespace {

class QueueTest : public PlatformTest {};

TEST_F(QueueTest, PostedMessagesComeInOrderAndTheFilterLeavesOthersQueued) {
  HWND a = MakeWindow(), b = MakeWindow();
  Drain();
  PostMessage(a, WM_USER + 1, 1, 0);
  PostMessage(b, WM_USER + 2, 2, 0);
  PostMessage(a, WM_USER + 3, 3, 0);
  MSG m;
  // The filter passes over the message to a at the head of the queue. Taking 2 must leave 1 and 3
  // behind in their posted order.
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2u);
  EXPECT_FALSE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  // PM_NOREMOVE leaves message 3 in place, so the next peek can still take it and the last one
  // finds the queue empty.
  ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 3u);
  ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, SendCallsTheProcedureAtOnceAndReturnsItsResult) {
  HWND a = MakeWindow();
  Forget();
  SendMessage(a, WM_USER + 7, 4, 5);
  // Nothing pumps the queue after the send, so this one record can come only from a direct call of
  // the procedure.
  ASSERT_EQ(Log.size(), 1u);
  EXPECT_EQ(Log[0].message, WM_USER + 7u);
  EXPECT_EQ(Log[0].lParam, 5);
  EXPECT_EQ(SendMessage(reinterpret_cast<HWND>(0x4321), WM_USER, 0, 0), 0);
}

TEST_F(QueueTest, QuitWaitsBehindPostedMessagesAndNotForAWindowFilter) {
  HWND a = MakeWindow();
  Drain();
  PostQuitMessage(3);
  PostMessage(a, WM_USER, 0, 0);
  MSG m;
  // The quit was asked for first, yet a peek for a may yield WM_USER but not WM_QUIT. m is read
  // only after a successful peek.
  EXPECT_FALSE(PeekMessage(&m, a, 0, 0, PM_REMOVE) && m.message == WM_QUIT);
  EXPECT_FALSE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
  // GetMessage returns zero for WM_QUIT, which is how a message loop ends; the exit code 3 arrives
  // in wParam.
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(QueueTest, PaintIsSynthesizedLastAndStopsOnceValidated) {
  HWND a = MakeWindow();
  Drain();
  InvalidateRect(a, nullptr, TRUE);
  PostMessage(a, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  // The window was invalidated before the post, but the paint has to wait until no posted message
  // is left.
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  // Taking WM_PAINT does not validate; painting does.
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  // The dispatch reaches RecordingProc, whose DefWindowProc call validates the window and so ends
  // the run of WM_PAINT messages.
  DispatchMessage(&m);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, UpdateWindowSendsPaintOnlyWithAnUpdateRegion) {
  HWND a = MakeWindow();
  Drain();
  Forget();
  UpdateWindow(a);
  EXPECT_TRUE(Got(WM_PAINT).empty());
  RECT r{5, 6, 7, 8};
  InvalidateRect(a, &r, FALSE);
  RECT u;
  PAINTSTRUCT ps{};
  OnMessage = [&](HWND h, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_PAINT) {
      // The update rectangle is read before BeginPaint, which empties it.
      GetUpdateRect(h, &u, FALSE);
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
    }
  };
  UpdateWindow(a);
  ASSERT_EQ(Got(WM_PAINT).size(), 1u);
  EXPECT_EQ(ps.rcPaint.left, 5);
  EXPECT_EQ(ps.rcPaint.bottom, 8);
  // InvalidateRect was called with FALSE, so no erase is asked for.
  EXPECT_FALSE(ps.fErase);
  EXPECT_FALSE(GetUpdateRect(a, &u, FALSE));
}

TEST_F(QueueTest, TimersFireOnTheVirtualClockWhenTheLoopWaits) {
  HWND a = MakeWindow();
  Drain();
  ASSERT_NE(SetTimer(a, 1, 5000, nullptr), 0u);
  std::int64_t start = Headless->NowMs();
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_EQ(Headless->NowMs() - start, 5000);
  // The next tick is due 5000 ms later and a peek does not wait, so nothing is there.
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  ASSERT_TRUE(KillTimer(a, 1));
  EXPECT_FALSE(KillTimer(a, 1));
  PostMessage(a, WM_USER, 0, 0);
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
}

}  // namespace
