/*
 * Gives each test a reset window model, an installed Qt backend and a window class whose procedure
 * passes messages to the test's hook. SetUp records the running test in a file-level pointer,
 * through which the plain window procedure finds that hook. TearDown undoes this in order: hook,
 * windows, pending Qt events, pointer, platform state. Argc and Argv must be set before the first
 * SetUp.
 */
#include "qt/qtfixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/win/model.h"

namespace qttest {

int Argc = 0;
char** Argv = nullptr;

namespace {

QtBackendTest* Current = nullptr;
const char* const kClass = "QtTestWindow";

LRESULT TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The hook runs ahead of the default handling and returns nothing, so it can watch or change the
  // model but not swallow a message.
  if (Current && Current->OnMessageHook()) Current->OnMessageHook()(hwnd, message, wParam, lParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  return DefDlgProc(hwnd, message, wParam, lParam);
}

}  // namespace

void QtBackendTest::SetUp() {
  win::ResetPlatformState();
  qtbackend::Install(Argc, Argv);
  Current = this;
  WNDCLASS wc{};
  wc.lpfnWndProc = TestProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = kClass;
  IconResource icon;
  icon.width = icon.height = 2;
  icon.pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000};
  RegisterIconResource("QT_TEST_ICON", icon);
  wc.hIcon = LoadIcon(nullptr, "QT_TEST_ICON");
  ASSERT_TRUE(RegisterClass(&wc));
}

void QtBackendTest::TearDown() {
  // Hooks may refer to locals of the finished test body, and destroying windows sends more
  // messages.
  OnMessage = nullptr;
  // Top-level windows go first. Destroying one can take others in this list with it, hence the
  // IsWindow checks.
  for (HWND h : win::AllWindows()) {
    if (IsWindow(h) && !GetParent(h)) DestroyWindow(h);
  }
  for (HWND h : win::AllWindows()) {
    if (IsWindow(h)) DestroyWindow(h);
  }
  QCoreApplication::processEvents();
  Current = nullptr;
  win::ResetPlatformState();
}

HWND QtBackendTest::MakeWindow(const char* menuName, DWORD style, int width, int height) {
  HMENU menu = menuName ? LoadMenu(nullptr, menuName) : nullptr;
  HWND h = CreateWindow(kClass, "Test", style, 10, 10, width, height, nullptr, menu, nullptr, nullptr);
  EXPECT_NE(h, nullptr);
  ShowWindow(h, SW_SHOWNORMAL);
  QCoreApplication::processEvents();
  return h;
}

HWND QtBackendTest::MakeDialog(const char* templateName, HWND owner) {
  HWND d = CreateDialogParam(nullptr, templateName, owner, DialogProc, nullptr);
  EXPECT_NE(d, nullptr);
  QCoreApplication::processEvents();
  return d;
}

std::vector<MSG> QtBackendTest::TakeMessages() {
  QCoreApplication::processEvents();
  std::vector<MSG> out;
  MSG msg;
  // The limit ends the loop even if a window keeps asking to be painted.
  for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (msg.message == WM_PAINT) {
      DispatchMessage(&msg);
      continue;
    }
    out.push_back(msg);
  }
  return out;
}

std::vector<MSG> QtBackendTest::TakeMessages(UINT message) {
  std::vector<MSG> out;
  // Messages of other kinds are taken off the queue as well and lost.
  for (const MSG& m : TakeMessages()) {
    if (m.message == message) out.push_back(m);
  }
  return out;
}

// Lets Qt run until the condition holds (a few seconds at most).
bool RunUntil(const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  // The condition is tested before the clock, so one that already holds succeeds without running
  // events.
  while (!condition()) {
    if (timer.elapsed() > 5000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace qttest
