// A top-level window: the QWidget is the model's whole window less the frame the
// window system puts around it, the client widget
// shows the framebuffer pixel for pixel, the window's scroll bars report without
// moving, and sizes set on either side end up in both without a loop.
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>
#include <functional>

#include "platform/backend/qt/clientview.h"
#include "platform/backend/qt/frames.h"
#include "platform/backend/qt/menubuilder.h"
#include "platform/backend/qt/reportingscrollbar.h"
#include "platform/backend/qt/topwindow.h"
#include "platform/win/dropfiles.h"
#include "qt/qtfixture.h"

namespace {

using qttest::RunUntil;
using qttest::Widget;

// Gives each test a fresh window with a two-entry menu bar and both scroll bar styles. Hwnd is the
// handle the program side uses and Top the Qt widget behind it; the tests act on one and check the
// other.
class WindowTest : public qttest::QtBackendTest {
 protected:
  void SetUp() override {
    QtBackendTest::SetUp();
    // Registered before the window is made, as MakeWindow refers to the menu by this name.
    RegisterMenuResource("QT_WINDOW_MENU", {MenuPopup("&File", {MenuCommand("E&xit", 1)}),
                                            MenuPopup("&Help", {MenuCommand("&About", 2)})});
    Hwnd = MakeWindow("QT_WINDOW_MENU", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL);
    Top = Widget<qtbackend::TopWindow>(Hwnd);
    ASSERT_NE(Top, nullptr);
    // Discards what creating and showing the window posted, so that a test counts only the
    // messages it caused.
    TakeMessages();
  }
  // Where the client area belongs inside the widget. GetClientRect starts at 0,0, so right and
  // bottom are its size; the menu bar's height moves it down.
  QRect ClientRectInWidget() {
    RECT c;
    GetClientRect(Hwnd, &c);
    return QRect(0, Top->MenuBar()->height(), c.right, c.bottom);
  }
  // The widget's size for a whole window of that size: less the frame.
  QSize Inner(int width, int height) {
    const backend::Frame f = Top->Frame();
    return QSize(width - f.left - f.right, height - f.top - f.bottom);
  }
  HWND Hwnd = nullptr;
  qtbackend::TopWindow* Top = nullptr;
};

TEST_F(WindowTest, WidgetIsTheWindowInsideItsFrameAndTheClientSitsBelowTheMenuBar) {
  EXPECT_TRUE(Top->isVisible());
  EXPECT_EQ(Top->windowTitle(), "Test");
  // The frame counted is the one the window system reports; a frame learned once the
  // window showed goes around the widget, so the model's window is the widget and it.
  const QRect inner = Top->geometry(), outer = Top->frameGeometry();
  EXPECT_EQ(Top->Frame().left, inner.left() - outer.left());
  EXPECT_EQ(Top->Frame().top, inner.top() - outer.top());
  RECT w;
  GetWindowRect(Hwnd, &w);
  // The window's model size less the frame must be the widget's size exactly, whatever frame the
  // platform has, even an empty one.
  EXPECT_EQ(Inner(w.right - w.left, w.bottom - w.top), Top->size());
  const int menu = Top->MenuBar()->height();
  EXPECT_GT(menu, 0);
  // The height the model reserves for the menu bar and the height the widget gives it are worked
  // out separately. If they differed, the client area would overlap the bar or leave a gap.
  EXPECT_EQ(menu, backend::Current().MenuBarHeight(Hwnd, w.right - w.left));
  RECT c;
  GetClientRect(Hwnd, &c);
  EXPECT_EQ(c.right, Top->width());
  EXPECT_EQ(c.bottom, Top->height() - menu);
  EXPECT_EQ(Top->Client()->geometry(), ClientRectInWidget());
  // The window has both scroll bar styles, but no range has been set yet, and a bar without a
  // range stays hidden and takes no room.
  EXPECT_FALSE(Top->HorizontalBar()->isVisible());
  EXPECT_FALSE(Top->VerticalBar()->isVisible());
  SetWindowText(Hwnd, "Paxim 1.5");
  EXPECT_EQ(Top->windowTitle(), "Paxim 1.5");
  // The class icon, with its transparent pixel.
  const QImage icon = Top->windowIcon().pixmap(2, 2).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(icon.size(), QSize(2, 2));
  EXPECT_EQ(icon.pixel(0, 0), 0xFFFF0000u);
  // The top byte is the alpha; 0 means the pixel stayed transparent.
  EXPECT_EQ(icon.pixel(1, 1) >> 24, 0u);
}

TEST_F(WindowTest, ClientShowsTheFramebufferPixels) {
  HDC dc = GetDC(Hwnd);
  HBRUSH green = CreateSolidBrush(RGB(10, 200, 30));
  // Right and bottom are exclusive, so the filled pixels run from 3 to 12 across and from 4 to 13
  // down.
  RECT r{3, 4, 13, 14};
  FillRect(dc, &r, green);
  ReleaseDC(Hwnd, dc);
  DeleteObject(green);
  // Lets pending updates of the client widget run before it is grabbed.
  QCoreApplication::processEvents();
  const QImage shot = Top->Client()->grab().toImage();
  ASSERT_EQ(shot.size(), Top->Client()->size());
  // RGB(10, 200, 30) is 0x0AC81E in Qt's red, green, blue order; the mask drops the alpha byte.
  EXPECT_EQ(shot.pixel(3, 4) & 0xFFFFFF, 0x0AC81Eu);
  EXPECT_EQ(shot.pixel(12, 13) & 0xFFFFFF, 0x0AC81Eu);
  // Two points just outside the filled rectangle, past its lower right corner and left of its
  // edge, then the first and last pixel of the client area. These must still have the grey
  // background.
  for (QPoint p : {QPoint(13, 14), QPoint(2, 4), QPoint(0, 0), QPoint(shot.width() - 1, shot.height() - 1)}) {
    EXPECT_EQ(shot.pixel(p) & 0xFFFFFF, 0xC0C0C0u) << p.x() << "," << p.y();
  }
}

TEST_F(WindowTest, OwnScrollBarsFollowTheModelAndOnlyReport) {
  // Giving a bar a range with room to scroll is what makes it appear.
  SetScrollRange(Hwnd, SB_HORZ, 0, 200, TRUE);
  SetScrollRange(Hwnd, SB_VERT, 0, 50, TRUE);
  SetScrollPos(Hwnd, SB_HORZ, 40, TRUE);
  QCoreApplication::processEvents();
  auto* h = Top->HorizontalBar();
  auto* v = Top->VerticalBar();
  ASSERT_TRUE(h->isVisible());
  ASSERT_TRUE(v->isVisible());
  const backend::Metrics m = backend::Current().GetMetrics();
  const QRect client = ClientRectInWidget();
  // The vertical bar takes its width from the client area; nothing is laid over it.
  EXPECT_EQ(client.width(), Top->width() - m.vscrollWidth);
  EXPECT_EQ(Top->Client()->geometry(), client);
  // QRect's right() and bottom() are the last pixel inside, so the bar beginning right after the
  // client area is at + 1.
  EXPECT_EQ(h->geometry(), QRect(0, client.bottom() + 1, client.width(), m.hscrollHeight));
  EXPECT_EQ(v->geometry(), QRect(client.right() + 1, client.top(), m.vscrollWidth, client.height()));
  EXPECT_EQ(h->maximum(), 200);
  EXPECT_EQ(h->value(), 40);
  TakeMessages();

  // An ordinary Qt scroll bar would move at once. Here the action only becomes a message, and the
  // value stays until the program answers with SetScrollPos.
  h->triggerAction(QAbstractSlider::SliderPageStepAdd);
  v->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(h->value(), 40);
  EXPECT_EQ(v->value(), 0);
  std::vector<MSG> hs, vs;
  for (const MSG& m : TakeMessages()) {
    if (m.message == WM_HSCROLL) hs.push_back(m);
    if (m.message == WM_VSCROLL) vs.push_back(m);
  }
  // One action makes two messages: what was asked for, then SB_ENDSCROLL.
  ASSERT_EQ(hs.size(), 2u);
  EXPECT_EQ(hs[0].wParam, SB_PAGEDOWN);
  EXPECT_EQ(hs[1].wParam, SB_ENDSCROLL);
  EXPECT_EQ(HIWORD(hs[0].lParam), 0);  // the window's own bar, not a control
  ASSERT_EQ(vs.size(), 2u);
  EXPECT_EQ(vs[0].wParam, SB_LINEUP);
  EXPECT_EQ(vs[1].wParam, SB_ENDSCROLL);

  // With minimum and maximum equal there is nothing to scroll, so the bar goes and the client area
  // gets its room back.
  SetScrollRange(Hwnd, SB_HORZ, 0, 0, TRUE);
  QCoreApplication::processEvents();
  EXPECT_FALSE(h->isVisible());
  EXPECT_EQ(Top->Client()->geometry(), ClientRectInWidget());
}

TEST_F(WindowTest, ProgramResizeMovesTheWidgetWithoutAnEcho) {
  // Two sizes directly after each other, without events processed in between, so that Qt's answer
  // to the first could arrive when the second already holds.
  SetWindowPos(Hwnd, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  SetWindowPos(Hwnd, nullptr, 0, 0, 320, 210, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  QCoreApplication::processEvents();
  EXPECT_EQ(Top->size(), Inner(320, 210));
  EXPECT_EQ(Top->Client()->geometry(), ClientRectInWidget());
  // WM_SIZE came from SetWindowPos itself; the widget's resize events post nothing.
  EXPECT_TRUE(TakeMessages(WM_SIZE).empty());
  // The model must still have the second size. Had the first one been reported back, it would be
  // 300 wide again.
  RECT r;
  GetWindowRect(Hwnd, &r);
  EXPECT_EQ(r.right - r.left, 320);
}

TEST_F(WindowTest, LateEchoOfAnEarlierProgramSizeIsNotTakenForTheUser) {
  SetWindowPos(Hwnd, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  SetWindowPos(Hwnd, nullptr, 0, 0, 320, 210, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  TakeMessages();
  // A window manager confirming the first size after the second was asked for.
  QResizeEvent stale(Inner(300, 200), Inner(320, 210));
  // Sent directly, so it is handled at once. Its size differs from the current one, as a user's
  // resize would, but it equals one the program asked for earlier and has to be recognised by
  // that.
  QApplication::sendEvent(Top, &stale);
  EXPECT_TRUE(TakeMessages(WM_SIZE).empty());
  RECT r;
  GetWindowRect(Hwnd, &r);
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_EQ(r.bottom - r.top, 210);
}

TEST_F(WindowTest, UserResizeIsReportedAndTheModelFollows) {
  // Built before the resize so that it records the former size as the old one.
  QResizeEvent e(Inner(600, 400), Top->size());
  Top->resize(Inner(600, 400));
  QApplication::sendEvent(Top, &e);
  // The report comes once the window manager's events of one change are all in.
  RECT r;
  // GetWindowRect runs in each round, so r holds the final rectangle once the condition is true
  // and its height can be checked without asking again.
  ASSERT_TRUE(RunUntil([&] {
    GetWindowRect(Hwnd, &r);
    return r.right - r.left == 600;
  }));
  EXPECT_EQ(r.bottom - r.top, 400);
  const std::vector<MSG> sizes = TakeMessages(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  // There may be more than one WM_SIZE on the way; the last one has to match the final client
  // area.
  EXPECT_EQ(sizes.back().wParam, SIZE_RESTORED);
  RECT c;
  GetClientRect(Hwnd, &c);
  EXPECT_EQ(LOWORD(sizes.back().lParam), c.right);
  EXPECT_EQ(HIWORD(sizes.back().lParam), c.bottom);
  EXPECT_EQ(Top->Client()->geometry(), ClientRectInWidget());
}

// A frame learned once a window shows goes around the client area the program sized
// where the framed window fits the work area (nothing to report); a window too large
// for that keeps its size, and its client area gives way, with WM_SIZE.
TEST_F(WindowTest, AFrameLearnedLateGoesAroundTheClientWhereTheFramedWindowFits) {
  const RECT work = backend::Current().WorkArea();
  struct Case {
    int width, height;
    bool fits;
  };
  // The second case fills the whole work area, so adding a frame around it would no longer fit.
  for (const Case c : {Case{300, 200, true}, Case{work.right - work.left, work.bottom - work.top, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Clears the frame remembered from earlier windows. Otherwise the new window would count that
    // frame from the start and there would be nothing to learn late.
    qtbackend::LastFrame(false) = backend::Frame{};  // as before the first window of a run
    HWND h = MakeWindow(nullptr, WS_OVERLAPPEDWINDOW, c.width, c.height);
    auto* top = Widget<qtbackend::TopWindow>(h);
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(RunUntil([&] { return top->Frame() != backend::Frame{}; })) << "the platform reports no frame";
    const backend::Frame f = top->Frame();
    const std::vector<MSG> sizes = TakeMessages(WM_SIZE);
    RECT w, client;
    GetWindowRect(h, &w);
    GetClientRect(h, &client);
    // Holds in both cases: the model's window is the widget plus the frame. The cases differ in
    // which of the two kept its size.
    EXPECT_EQ(QSize(w.right - w.left - f.left - f.right, w.bottom - w.top - f.top - f.bottom), top->size());
    if (c.fits) {
      // The window grew outwards: the widget and its client width are still what was asked for, so
      // the program has nothing to be told.
      EXPECT_EQ(top->size(), QSize(c.width, c.height));
      EXPECT_EQ(client.right, c.width);
      EXPECT_TRUE(sizes.empty());
    } else {
      // The window kept its outer width, so the frame came out of the client area, and the program
      // has to hear of the smaller size.
      EXPECT_EQ(w.right - w.left, c.width);
      EXPECT_EQ(client.right, c.width - f.left - f.right);
      ASSERT_FALSE(sizes.empty());
      EXPECT_EQ(LOWORD(sizes.back().lParam), client.right);
    }
    DestroyWindow(h);
  }
}

TEST_F(WindowTest, MaximizingFromOutsideReportsTheNewClientSizeWithTheBarsInside) {
  // The ranges are large enough that both bars are needed even in the maximized window.
  SetScrollRange(Hwnd, SB_HORZ, 0, 2000, TRUE);
  SetScrollRange(Hwnd, SB_VERT, 0, 2000, TRUE);
  TakeMessages();
  RECT before;
  GetWindowRect(Hwnd, &before);
  Top->showMaximized();  // as the title bar's button would
  ASSERT_TRUE(RunUntil([&] { return IsZoomed(Hwnd); }));
  const std::vector<MSG> sizes = TakeMessages(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().wParam, SIZE_MAXIMIZED);
  RECT c;
  GetClientRect(Hwnd, &c);
  // The reported size is the client area without the bars, the same as GetClientRect gives.
  EXPECT_EQ(LOWORD(sizes.back().lParam), c.right);
  EXPECT_EQ(HIWORD(sizes.back().lParam), c.bottom);
  // Bars and client fill the widget, nothing past its edges.
  EXPECT_EQ(Top->VerticalBar()->geometry().right(), Top->width() - 1);
  // QRect's bottom() is the last row inside, so a bar ending exactly at the widget's edge has
  // height() - 1.
  EXPECT_EQ(Top->HorizontalBar()->geometry().bottom(), Top->height() - 1);
  EXPECT_EQ(Top->Client()->geometry(), ClientRectInWidget());
  Top->showNormal();
  ASSERT_TRUE(RunUntil([&] { return !IsZoomed(Hwnd); }));
  RECT r;
  GetWindowRect(Hwnd, &r);
  // Restoring must bring back the earlier width, so the maximized size may not have replaced it in
  // the model.
  EXPECT_EQ(r.right - r.left, before.right - before.left);
}

TEST_F(WindowTest, KeysAndTheWheelScrollThroughTheScrollMessages) {
  SetScrollRange(Hwnd, SB_HORZ, 0, 500, TRUE);
  SetScrollRange(Hwnd, SB_VERT, 0, 500, TRUE);
  // A position away from both ends, so that a jump in either direction has room.
  SetScrollPos(Hwnd, SB_VERT, 200, TRUE);
  TakeMessages();
  struct Case {
    int key;
    UINT message;
    WPARAM code;
  };
  // Up, Down, Page Up, Page Down, Home and End act on the vertical bar, Left and Right on the
  // horizontal one. Sideways steps use the same codes as vertical ones; the message tells them
  // apart.
  for (const Case c : {Case{Qt::Key_PageDown, WM_VSCROLL, SB_PAGEDOWN}, Case{Qt::Key_PageUp, WM_VSCROLL, SB_PAGEUP},
                       Case{Qt::Key_Down, WM_VSCROLL, SB_LINEDOWN}, Case{Qt::Key_Up, WM_VSCROLL, SB_LINEUP},
                       Case{Qt::Key_Home, WM_VSCROLL, SB_TOP}, Case{Qt::Key_End, WM_VSCROLL, SB_BOTTOM},
                       Case{Qt::Key_Left, WM_HSCROLL, SB_LINEUP}, Case{Qt::Key_Right, WM_HSCROLL, SB_LINEDOWN}}) {
    SCOPED_TRACE(c.key);
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
    QApplication::sendEvent(Top, &press);
    const std::vector<MSG> got = TakeMessages(c.message);
    // A key gives the same pair as a click on the bar: the step, then SB_ENDSCROLL.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wParam, c.code);
    EXPECT_EQ(got[1].wParam, SB_ENDSCROLL);
    EXPECT_EQ(HIWORD(got[0].lParam), 0);  // the window's own bar
  }
  // One notch of the wheel down: a jump some lines further down; with Shift, across.
  auto wheel = [&](Qt::KeyboardModifiers modifiers) {
    // (Sent to the window: only the window system's own wheel events go up from the
    // client area to it.)
    QWheelEvent e(QPointF(10, 40), Top->mapToGlobal(QPointF(10, 40)), QPoint(), QPoint(0, -120), Qt::NoButton,
                  modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Top, &e);
  };
  wheel(Qt::NoModifier);
  std::vector<MSG> down = TakeMessages(WM_VSCROLL);
  ASSERT_EQ(down.size(), 2u);
  EXPECT_EQ(down[0].wParam, SB_THUMBPOSITION);
  // A wheel jump carries its target position in the low word of lParam. It has to lie beyond the
  // 200 set above.
  EXPECT_GT(LOWORD(down[0].lParam), 200);
  EXPECT_EQ(down[1].wParam, SB_ENDSCROLL);
  wheel(Qt::ShiftModifier);
  std::vector<MSG> across = TakeMessages(WM_HSCROLL);
  ASSERT_EQ(across.size(), 2u);
  EXPECT_EQ(across[0].wParam, SB_THUMBPOSITION);
  // The horizontal bar was left at 0, so a target above that shows that Shift sent the jump there.
  EXPECT_GT(LOWORD(across[0].lParam), 0);
}

TEST_F(WindowTest, ANarrowWindowWrapsItsMenuBarOntoRowsThatHoldEveryItem) {
  RegisterMenuResource(
      "QT_WIDE_MENU",
      {MenuPopup("&File", {MenuCommand("E&xit", 1)}), MenuPopup("&Edit", {MenuCommand("&Copy", 2)}),
       MenuPopup("&Options", {MenuCommand("&Auto", 3)}), MenuPopup("&Help", {MenuCommand("&About", 4)})});
  HWND narrow = MakeWindow("QT_WIDE_MENU", WS_OVERLAPPEDWINDOW, 480, 320);
  auto* top = Widget<qtbackend::TopWindow>(narrow);
  ASSERT_NE(top, nullptr);
  // The bar's height at a width where the four entries fit side by side, to compare the wrapped
  // height with.
  const int oneRow = backend::Current().MenuBarHeight(narrow, 480);
  // A width of 1 is far below what is possible; the window has to stop at its minimum width.
  SetWindowPos(narrow, nullptr, 0, 0, 1, 200, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  QCoreApplication::processEvents();
  RECT r;
  GetWindowRect(narrow, &r);
  EXPECT_EQ(r.right - r.left, backend::Current().MinTrackWidth(narrow));
  const int rows = backend::Current().MenuBarHeight(narrow, r.right - r.left);
  EXPECT_GT(rows, oneRow);
  // Every item is on a row of its own bar, none in an overflow button.
  int shown = static_cast<int>(top->MenuBar()->actions().size());
  for (QMenuBar* row : top->MenuBar()->FurtherRows()) {
    // The first row's entries are counted above and each further row adds its own. Together they
    // must be the four of the menu, with none lost or shown twice.
    shown += static_cast<int>(row->actions().size());
    EXPECT_TRUE(row->isVisible());
    EXPECT_LE(row->geometry().bottom(), rows);
  }
  EXPECT_EQ(shown, 4);
  RECT c;
  GetClientRect(narrow, &c);
  // The client area starts below the last row, not below the first.
  EXPECT_EQ(top->Client()->geometry().top(), rows);
  EXPECT_EQ(c.bottom, top->height() - rows);
  // Wide again: one row.
  SetWindowPos(narrow, nullptr, 0, 0, 480, 200, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  QCoreApplication::processEvents();
  // The entries are back in the first bar and the extra rows are gone.
  EXPECT_EQ(top->MenuBar()->actions().size(), 4);
  EXPECT_TRUE(top->MenuBar()->FurtherRows().empty());
  DestroyWindow(narrow);
}

TEST_F(WindowTest, CloseBoxAsksTheProgram) {
  QCloseEvent close;
  QApplication::sendEvent(Top, &close);
  // Refusing Qt's close event keeps the widget open. The program gets WM_CLOSE instead and decides
  // itself; the window ends only with DestroyWindow.
  EXPECT_FALSE(close.isAccepted());
  EXPECT_EQ(TakeMessages(WM_CLOSE).size(), 1u);
  EXPECT_TRUE(IsWindow(Hwnd));
  EXPECT_TRUE(Top->isVisible());
  DestroyWindow(Hwnd);
  // Once destroyed, the handle no longer leads to a widget.
  EXPECT_EQ(qtbackend::WidgetOf(Hwnd), nullptr);
}

TEST_F(WindowTest, ClientCursorFollowsSetCursor) {
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // The shape changes at once, without a mouse event in between.
  EXPECT_EQ(Top->Client()->cursor().shape(), Qt::WaitCursor);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(Top->Client()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(WindowTest, MouseInTheClientIsReportedInClientCoordinates) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(7, 9), QPointF(7, 9), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(Top->Client(), &press);
  // A drag that has left the client area on the left: the event itself has no button, but the left
  // one is still held. The position must be passed on as it is, not clipped to 0.
  QMouseEvent move(QEvent::MouseMove, QPointF(-3, 12), QPointF(-3, 12), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Top->Client(), &move);
  const std::vector<MSG> all = TakeMessages();
  std::vector<MSG> mouse;
  // Leaves out other messages, such as painting, that may have come in between.
  for (const MSG& m : all)
    if (m.message == WM_LBUTTONDOWN || m.message == WM_MOUSEMOVE) mouse.push_back(m);
  ASSERT_EQ(mouse.size(), 2u);
  EXPECT_EQ(mouse[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(LOWORD(mouse[0].lParam), 7);
  EXPECT_EQ(HIWORD(mouse[0].lParam), 9);
  EXPECT_EQ(mouse[1].message, WM_MOUSEMOVE);
  // lParam holds each coordinate in 16 bits, so -3 arrives as 65533 (0xFFFD). The cast to a signed
  // 16-bit type brings the sign back.
  EXPECT_EQ(static_cast<std::int16_t>(LOWORD(mouse[1].lParam)), -3);
}

TEST_F(WindowTest, DroppedFilesArriveOnlyWhileTheWindowAcceptsThem) {
  QMimeData data;
  // Two local files and a web address. Only the files may arrive, so the expected count is 2.
  data.setUrls({QUrl::fromLocalFile("/pictures/a.jpg"), QUrl::fromLocalFile("/pictures/b c.bmp"),
                QUrl("http://example.com/not-a-file.gif")});
  // As a file manager's drag arrives: entering, then the drop.
  auto drop = [&] {
    QDragEnterEvent enter(QPoint(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Top, &enter);
    QDropEvent e(QPointF(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Top, &e);
  };
  // The window has not asked for files yet, so the same drop must leave no message.
  drop();
  EXPECT_TRUE(TakeMessages(WM_DROPFILES).empty());

  DragAcceptFiles(Hwnd, TRUE);
  EXPECT_TRUE(Top->acceptDrops());
  drop();
  const std::vector<MSG> drops = TakeMessages(WM_DROPFILES);
  ASSERT_EQ(drops.size(), 1u);
  HDROP handle = WParamToDrop(drops[0].wParam);
  // The index 0xFFFF asks for the number of files instead of a name.
  ASSERT_EQ(DragQueryFile(handle, 0xFFFF, nullptr, 0), 2u);
  EXPECT_EQ(DragQueryFileString(handle, 0), "/pictures/a.jpg");
  EXPECT_EQ(DragQueryFileString(handle, 1), "/pictures/b c.bmp");
  // Releases the list of names, so it comes after the last query.
  DragFinish(handle);
}

// A file manager's drag: text/uri-list with percent-encoded names.
TEST_F(WindowTest, DroppedNamesArriveWholeInTheirOrderAndOtherDropsAreIgnored) {
  DragAcceptFiles(Hwnd, TRUE);
  // Returns whether the window took the drop, which is also what the source of the drag learns.
  auto drop = [&](QMimeData& data) {
    QDragEnterEvent enter(QPoint(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Top, &enter);
    QDropEvent e(QPointF(20, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Top, &e);
    return e.isAccepted();
  };
  QMimeData files;
  // Set as raw text instead of through QUrl, so that the escapes reach the window just as written
  // here.
  files.setData("text/uri-list",
                "file:///home/user/Bilder/%C3%9Cbersicht%20Sommer.jpg\r\n"
                "file:///tmp/a%20b/%E5%86%99%E7%9C%9F.gif\r\n"
                "file:///tmp/100%25.bmp\r\n"
                "file:///tmp/bad%FF%FE.jpg\r\n"
                "file://localhost/tmp/local.gif\r\n");
  EXPECT_TRUE(drop(files));
  std::vector<MSG> drops = TakeMessages(WM_DROPFILES);
  ASSERT_EQ(drops.size(), 1u);
  HDROP handle = WParamToDrop(drops[0].wParam);
  ASSERT_EQ(DragQueryFile(handle, 0xFFFF, nullptr, 0), 5u);
  // The literal is split because a hex escape takes in as many hex digits as follow, and the "b"
  // of "bersicht" would be one.
  EXPECT_EQ(DragQueryFileString(handle, 0),
            "/home/user/Bilder/\xC3\x9C"
            "bersicht Sommer.jpg");
  EXPECT_EQ(DragQueryFileString(handle, 1), "/tmp/a b/\xE5\x86\x99\xE7\x9C\x9F.gif");
  // "%25" is an escaped percent sign and must be decoded once only.
  EXPECT_EQ(DragQueryFileString(handle, 2), "/tmp/100%.bmp");
  // Percent-escapes are the name's bytes, UTF-8 or not.
  EXPECT_EQ(DragQueryFileString(handle, 3), "/tmp/bad\xFF\xFE.jpg");
  // The host "localhost" means this machine, so the address counts as a local file.
  EXPECT_EQ(DragQueryFileString(handle, 4), "/tmp/local.gif");
  DragFinish(handle);

  QMimeData text;
  text.setText("/tmp/a.jpg");
  QMimeData remote;
  remote.setUrls({QUrl("https://example.com/a.jpg")});
  // Text that merely looks like a path, and an address on another host, name no local file. The
  // drop is refused and no empty list is sent.
  for (QMimeData* other : {&text, &remote}) {
    EXPECT_FALSE(drop(*other));
    EXPECT_TRUE(TakeMessages(WM_DROPFILES).empty());
  }

  // A disabled window (a modal dialog is up) takes no drop.
  EnableWindow(Hwnd, FALSE);
  // These are the files that were accepted above, so only the disabled state can be the reason for
  // refusing them.
  EXPECT_FALSE(drop(files));
  EXPECT_TRUE(TakeMessages(WM_DROPFILES).empty());
  EnableWindow(Hwnd, TRUE);

  // A window that stops taking drops while the drag is over it (a long load began):
  // the drag's moves and its drop are refused, and the source is told nothing was
  // dropped.
  QDragEnterEvent enter(QPoint(20, 40), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Top, &enter);
  EXPECT_TRUE(enter.isAccepted());
  // Withdrawn between entering and dropping: the acceptance given on entry must not be relied on
  // for the rest of the drag.
  DragAcceptFiles(Hwnd, FALSE);
  QDragMoveEvent move(QPoint(30, 40), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Top, &move);
  EXPECT_FALSE(move.isAccepted());
  QDropEvent refused(QPointF(30, 40), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Top, &refused);
  EXPECT_FALSE(refused.isAccepted());
  // This is what the source sees. If it still read CopyAction, the source would take the files as
  // copied.
  EXPECT_EQ(refused.dropAction(), Qt::IgnoreAction);
  EXPECT_TRUE(TakeMessages(WM_DROPFILES).empty());
}

TEST_F(WindowTest, WaitingForAMessageEndsAtTheNextTimer) {
  ASSERT_NE(SetTimer(Hwnd, 7, 30, nullptr), 0u);
  MSG msg;
  // GetMessage lets the backend wait until the timer is due; it must not sleep on.
  do {
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    // A window that needs painting keeps producing WM_PAINT until it is painted, so these are
    // dispatched; otherwise the loop could get them again and again.
    if (msg.message == WM_PAINT) DispatchMessage(&msg);
  } while (msg.message != WM_TIMER);
  EXPECT_EQ(msg.hwnd, Hwnd);
  EXPECT_EQ(msg.wParam, 7u);
  KillTimer(Hwnd, 7);
  const std::int64_t before = backend::Current().NowMs();
  // Waits for events with a limit 20 ms ahead. Events may end the wait sooner, so the check after
  // it doesn't demand that the 20 ms have passed.
  backend::Current().ProcessEvents(true, before + 20);
  EXPECT_GE(backend::Current().NowMs(), before);
}

TEST_F(WindowTest, CursorPositionMapsToTheClientWhereverTheWindowReallyIs) {
  Top->move(Top->pos() + QPoint(150, 90));  // moved without the model knowing
  QCoreApplication::processEvents();
  // Puts the pointer on a known client pixel by its real place on the screen, which the model does
  // not know after the move.
  QCursor::setPos(Top->Client()->mapToGlobal(QPoint(5, 7)));
  POINT p;
  ASSERT_TRUE(GetCursorPos(&p));
  // Must give back 5,7. If the conversion used the position the model remembers, the result would
  // be off by the distance of the move.
  ScreenToClient(Hwnd, &p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 7);
}

}  // namespace
