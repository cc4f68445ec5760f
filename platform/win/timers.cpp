// Window timers, due on the backend's clock.
#include <algorithm>
#include <vector>

#include "platform/win/internal.h"
#include "platform/win/timers.h"

namespace win {
namespace {

// Keeps window timers in one shared list and turns them into WM_TIMER messages on request; nothing
// here fires by itself. SetTimer stores a due time, NextTimerDue tells how long a wait may last,
// and TakeExpiredTimer hands over an expired timer and arms it again.
struct Timer {
  HWND hwnd;
  UINT id;
  UINT interval;
  std::int64_t due;
};

std::vector<Timer>& Timers() {
  static std::vector<Timer> t;
  return t;
}

std::int64_t Now() {
  backend::Backend* b = BackendOrNull();
  return b ? b->NowMs() : 0;
}

// Counted over the timers of all windows together.
constexpr std::size_t MaxTimers = 32;

}  // namespace

void ResetTimers() { Timers().clear(); }

// -1 means no timer matches; a null filter matches the timers of every window.
std::int64_t NextTimerDue(HWND filter) {
  std::int64_t best = -1;
  for (const Timer& t : Timers())
    if (!filter || t.hwnd == filter) best = best < 0 ? t.due : std::min(best, t.due);
  return best;
}

// Picks the timer that is longest overdue. With interval 100 and due time 1000, taken at 1350, it
// yields one message and is next due at 1450. The minimum step of 1 keeps an interval of 0 from
// being due again within the same millisecond.
bool TakeExpiredTimer(HWND filter, MSG* msg) {
  std::int64_t now = Now();
  Timer* pick = nullptr;
  for (Timer& t : Timers())
    if ((!filter || t.hwnd == filter) && t.due <= now && (!pick || t.due < pick->due)) pick = &t;
  if (!pick) return false;
  *msg = MSG{pick->hwnd, WM_TIMER, pick->id, 0, static_cast<DWORD>(now)};
  // One WM_TIMER per expiry, however late it is taken.
  pick->due = now + std::max<UINT>(pick->interval, 1);
  return true;
}

void KillTimersOf(HWND hwnd) {
  auto& t = Timers();
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
}

}  // namespace win

using namespace win;

UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, void*) {
  if (!Lookup(hwnd)) return 0;
  for (Timer& t : Timers())
    if (t.hwnd == hwnd && t.id == id) {
      // An existing timer is restarted with the new interval, which works even when the list is
      // full.
      t.interval = elapseMs;
      t.due = Now() + elapseMs;
      return id ? id : 1;
    }
  if (Timers().size() >= MaxTimers) return 0;
  Timers().push_back(Timer{hwnd, id, elapseMs, Now() + elapseMs});
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  auto& t = Timers();
  auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
  if (it == t.end()) return FALSE;
  t.erase(it);
  return TRUE;
}
