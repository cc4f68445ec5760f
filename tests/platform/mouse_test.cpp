// Mouse capture (the selection drag relies on it) and cursors.
#include "platform/win/input.h"
#include "recorder.h"

namespace {

class MouseTest : public PlatformTest {};

// The signed client coordinates of a mouse message.
POINT Where(const Received& r) {
  return POINT{static_cast<short>(LOWORD(r.lParam)), static_cast<short>(HIWORD(r.lParam))};
}

TEST_F(MouseTest, CaptureIsOneWindowAtATimeAndEndsWithTheWindow) {
  HWND a = MakeWindow();
  HWND b = MakeWindow();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_EQ(SetCapture(b), a);  // the earlier capture is handed over
  EXPECT_EQ(GetCapture(), b);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  ReleaseCapture();  // nothing captured: harmless
  EXPECT_EQ(GetCapture(), nullptr);

  SetCapture(b);
  DestroyWindow(b);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SetCapture(b), nullptr);  // a destroyed window cannot capture
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseTest, ACapturedDragOutsideTheClientAreaKeepsSignedCoordinates) {
  HWND h = MakeWindow(300, 200);
  RECT client;
  GetClientRect(h, &client);
  Drain();
  Forget();
  struct Step {
    UINT message;
    int x, y;
    bool setsCursor;  // WM_SETCURSOR first: only over the client area
  };
  const Step drag[] = {
      {WM_LBUTTONDOWN, 10, 10, false},
      {WM_MOUSEMOVE, 20, 15, true},
      {WM_MOUSEMOVE, -5, 12, false},  // left of the client area
      {WM_MOUSEMOVE, 30, -7, false},  // above it
      {WM_MOUSEMOVE, -300, -200, false},
      {WM_MOUSEMOVE, client.right + 40, client.bottom + 25, false},  // right of and below it
      {WM_MOUSEMOVE, client.right - 1, client.bottom - 1, true},     // the last pixel inside
      {WM_LBUTTONUP, -1, -1, false},
  };
  SetCapture(h);
  for (const Step& s : drag) {
    if (s.message == WM_MOUSEMOVE)
      win::input::MouseMove(h, s.x, s.y);
    else
      win::input::MouseButton(h, s.message, s.x, s.y);
  }
  Drain();
  ReleaseCapture();

  std::vector<Received> mouse;
  for (const Received& r : Log)
    if (r.message != WM_SETCURSOR) mouse.push_back(r);
  ASSERT_EQ(mouse.size(), std::size(drag));
  std::size_t cursors = 0, expectedCursors = 0;
  for (const Step& s : drag) expectedCursors += s.setsCursor ? 1 : 0;
  for (std::size_t i = 0, m = 0; i < Log.size(); ++i) {
    if (Log[i].message == WM_SETCURSOR) {
      ++cursors;
      ASSERT_LT(m, std::size(drag));
      EXPECT_TRUE(drag[m].setsCursor) << "step " << m;
      continue;
    }
    const Step& s = drag[m++];
    EXPECT_EQ(Log[i].message, s.message);
    const POINT p = Where(Log[i]);
    EXPECT_EQ(p.x, s.x) << "step " << m - 1;
    EXPECT_EQ(p.y, s.y) << "step " << m - 1;
  }
  EXPECT_EQ(cursors, expectedCursors);
}

TEST_F(MouseTest, SystemCursorsAreSharedHandlesAndSetCursorReturnsThePrevious) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(wait, nullptr);
  EXPECT_NE(arrow, wait);
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);  // loading again gives the same cursor
  EXPECT_EQ(CursorId(arrow), IDC_ARROW);
  EXPECT_EQ(CursorId(wait), IDC_WAIT);
  EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr);  // not a cursor the platform has

  SetCursor(arrow);
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(win::CurrentCursorId(), IDC_WAIT);
  EXPECT_EQ(SetCursor(wait), wait);  // the same again changes nothing
  EXPECT_EQ(SetCursor(arrow), wait);
  EXPECT_EQ(win::CurrentCursorId(), IDC_ARROW);
}

}  // namespace
