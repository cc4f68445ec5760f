// Scroll bars of a window (SB_HORZ, SB_VERT) and scroll bar controls (SB_CTL).
#include <algorithm>

#include "platform/win/internal.h"
#include "platform/win/scrollbars.h"

namespace win {
namespace {

// Holds the range and position of scroll bars in the window's ScrollState records and reports
// changes through Notify. StateOf picks the record: a scroll bar control keeps its state in hbar,
// and null comes back for SB_CTL on another kind of window or for an unknown bar. The setters keep
// the position inside the range.
ScrollState* StateOf(WindowRec& w, int bar) {
  if (bar == SB_CTL) return w.kind == WindowKind::Control ? &w.hbar : nullptr;
  if (bar == SB_HORZ) return &w.hbar;
  if (bar == SB_VERT) return &w.vbar;
  return nullptr;
}

}  // namespace
}  // namespace win

using namespace win;

void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL) {
  WindowRec* w = Lookup(hwnd);
  if (!w) return;
  ScrollState* s = StateOf(*w, bar);
  if (!s) return;
  s->minPos = minPos;
  s->maxPos = maxPos;
  // The inner max keeps the bounds in order, as std::clamp requires. Position 8 in a new range
  // 0..5 becomes 5; a reversed range 10..3 pins it to 10.
  s->pos = std::clamp(s->pos, minPos, std::max(minPos, maxPos));
  if (bar == SB_CTL) {
    Notify(hwnd, backend::ChangeControl);
    return;
  }
  bool& shown = bar == SB_HORZ ? w->hbarShown : w->vbarShown;
  bool show = !s->Empty();
  if (show == shown) {
    Notify(hwnd, backend::ChangeScrollPos);
    return;
  }
  // A bar that appears or disappears changes the client area.
  shown = show;
  bool resized = RefreshClientSize(*w);
  Notify(hwnd, backend::ChangeGeometry | backend::ChangeScrollPos);
  // Sent last, when range, position and visibility are settled, because a WM_SIZE handler may call
  // back into these functions.
  if (resized) SendSize(*w);
}

void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  WindowRec* w = Lookup(hwnd);
  ScrollState* s = w ? StateOf(*w, bar) : nullptr;
  if (minPos) *minPos = s ? s->minPos : 0;
  if (maxPos) *maxPos = s ? s->maxPos : 0;
}

// Returns the previous position, and 0 also when there is no such bar.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL) {
  WindowRec* w = Lookup(hwnd);
  ScrollState* s = w ? StateOf(*w, bar) : nullptr;
  if (!s) return 0;
  int old = s->pos;
  s->pos = std::clamp(pos, s->minPos, std::max(s->minPos, s->maxPos));
  if (s->pos != old) Notify(hwnd, bar == SB_CTL ? backend::ChangeControl : backend::ChangeScrollPos);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  WindowRec* w = Lookup(hwnd);
  ScrollState* s = w ? StateOf(*w, bar) : nullptr;
  return s ? s->pos : 0;
}
