// Our own message queue. Posted messages come first, then WM_QUIT, then the
// synthesized WM_PAINT of a window with an update region, then due timers.
#include <deque>

#include "platform/win/internal.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace win {
namespace {

// Quitting is a flag beside the queue, not an entry in it, which lets messages posted after
// PostQuitMessage still come out before WM_QUIT.
struct Queue {
  std::deque<MSG> posted;
  bool quitPosted = false;
  int quitCode = 0;
};

Queue& TheQueue() {
  static Queue q;
  return q;
}

bool InRange(UINT message, UINT first, UINT last) {
  // First and last both 0 mean no filter; otherwise both ends are included.
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool Matches(const MSG& m, HWND filter, UINT first, UINT last) {
  return (filter == nullptr || m.hwnd == filter) && InRange(m.message, first, last);
}

// WM_PAINT is derived from the window's state and never queued, so it is reported again until
// hasUpdate is cleared. The earliest created window goes first.
bool FindPaint(HWND filter, MSG* msg) {
  for (HWND h : AllWindows()) {
    if (filter && h != filter) continue;
    WindowRec* w = Lookup(h);
    if (w && w->hasUpdate && w->visible && w->kind != WindowKind::Control) {
      *msg = MSG{h, WM_PAINT, 0, 0, 0};
      return true;
    }
  }
  return false;
}

}  // namespace

void ResetMessages() { TheQueue() = Queue{}; }

}  // namespace win

using namespace win;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window is accepted; DispatchMessage later ignores such a message.
  if (hwnd && !Lookup(hwnd)) return FALSE;
  TheQueue().posted.push_back(MSG{hwnd, message, wParam, lParam, GetTickCount()});
  return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRec* w = Lookup(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, message, wParam, lParam);
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  // Gives the backend a chance to post pending input before the queue is searched.
  if (backend::Backend* b = BackendOrNull()) b->ProcessEvents(false, -1);
  Queue& q = TheQueue();
  // The oldest match is taken and messages that do not match keep their place. Returning right
  // after the erase matters, as the iterator is no longer valid.
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (Matches(*it, hwnd, first, last)) {
      *msg = *it;
      if (remove & PM_REMOVE) q.posted.erase(it);
      return TRUE;
    }
  }
  // A call limited to one window does not see WM_QUIT; it stays pending for an unfiltered call.
  if (hwnd == nullptr && q.quitPosted && InRange(WM_QUIT, first, last)) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount()};
    if (remove & PM_REMOVE) q.quitPosted = false;
    return TRUE;
  }
  if (InRange(WM_PAINT, first, last) && FindPaint(hwnd, msg)) return TRUE;
  if (InRange(WM_TIMER, first, last)) {
    if (remove & PM_REMOVE) return TakeExpiredTimer(hwnd, msg) ? TRUE : FALSE;
    std::int64_t due = NextTimerDue(hwnd);
    // Peeking only reports that some timer is due, without naming it; the timer is left to be
    // taken with PM_REMOVE.
    if (due >= 0 && BackendOrNull() && due <= BackendOrNull()->NowMs()) {
      *msg = MSG{nullptr, WM_TIMER, 0, 0, GetTickCount()};
      return TRUE;
    }
  }
  return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  for (;;) {
    if (PeekMessage(msg, hwnd, first, last, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
    backend::Backend* b = BackendOrNull();
    if (!b) {
      // Nothing can ever arrive: behave as if the program had been asked to end.
      *msg = MSG{nullptr, WM_QUIT, 0, 0, 0};
      return FALSE;
    }
    // Sleeps no longer than the next timer, then looks again, since an event need not have posted
    // a matching message.
    b->ProcessEvents(true, NextTimerDue(hwnd));
  }
}

void WaitMessage(HWND hwnd) {
  MSG msg;
  if (PeekMessage(&msg, hwnd, 0, 0, PM_NOREMOVE)) return;
  if (backend::Backend* b = BackendOrNull()) b->ProcessEvents(true, NextTimerDue(hwnd));
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg->hwnd) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
  Queue& q = TheQueue();
  q.quitPosted = true;
  q.quitCode = exitCode;
}

DWORD GetTickCount() {
  backend::Backend* b = BackendOrNull();
  // Cut to 32 bits, so the count wraps to 0 after about 49.7 days.
  return b ? static_cast<DWORD>(b->NowMs()) : 0;
}
