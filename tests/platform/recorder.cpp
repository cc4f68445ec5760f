/*
 * Records the messages that reach a test's windows and gives tests the means to make windows, pump
 * the queue and read the record. SetUp points file-level pointers at the current test's log and
 * hook, because a window procedure is a plain function with no test object at hand. Messages sent
 * directly or dispatched by Drain pass through RecordingProc into that log. TearDown clears the
 * pointers again.
 */
#include "recorder.h"

namespace {

PlatformTest* Current = nullptr;
std::vector<Received>* CurrentLog = nullptr;
std::function<void(HWND, UINT, WPARAM, LPARAM)>* CurrentHook = nullptr;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Logged before the hook runs, so messages the hook itself causes come later in the log.
  if (CurrentLog) CurrentLog->push_back(Received{message, wParam, lParam});
  if (CurrentHook && *CurrentHook) (*CurrentHook)(hwnd, message, wParam, lParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void PlatformTest::SetUp() {
  win::ResetPlatformState();
  Headless = &headless::Install();
  Current = this;
  CurrentLog = &Log;
  CurrentHook = &OnMessage;
  WNDCLASS wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = RecordingProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = "Recorder";
  RegisterClass(&wc);
}

void PlatformTest::TearDown() {
  // Cleared before the reset, since a hook may hold references to locals of a test body that has
  // already returned.
  CurrentHook = nullptr;
  CurrentLog = nullptr;
  Current = nullptr;
  win::ResetPlatformState();
}

HWND PlatformTest::MakeWindow(int width, int height, DWORD extraStyle) {
  HWND h = CreateWindow("Recorder", "Test", WS_OVERLAPPEDWINDOW | extraStyle, 10, 10, width, height, nullptr, nullptr,
                        nullptr, nullptr);
  ShowWindow(h, SW_SHOW);
  return h;
}

std::vector<Received> PlatformTest::Got(UINT message) const {
  std::vector<Received> out;
  for (const Received& r : Log)
    if (message == 0 || r.message == message) out.push_back(r);
  return out;
}

void PlatformTest::Drain() {
  MSG msg;
  // The bound ends the loop when a window stays invalid and WM_PAINT keeps coming back.
  for (int guard = 0; guard < 100000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
    // A quit is swallowed and the pumping goes on, so a test that wants to see WM_QUIT must not
    // drain first.
    if (msg.message == WM_QUIT) continue;
    DispatchMessage(&msg);
  }
}
