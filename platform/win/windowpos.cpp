// Window geometry and system metrics.
#include <algorithm>

#include "platform/win/internal.h"
#include "platform/win/windowpos.h"

namespace win {
namespace {

// Moves and sizes windows, converts between client and screen coordinates, and holds the mouse
// capture in one shared slot. A top-level rectangle is in screen coordinates, a control's is
// relative to its parent's client area, and ClientOrigin bridges the two. SetWindowPos and
// SetWindowFullScreen follow one order: store the rectangle, refresh the client size, notify the
// backend, then send WM_SIZE.
HWND& Capture() {
  static HWND c = nullptr;
  return c;
}

// Screen position of a window's client origin.
POINT ClientOrigin(const WindowRec& w) {
  if (w.kind == WindowKind::Control) {
    POINT p{w.rect.left, w.rect.top};
    // Controls can be nested, so the origins add up through the parents to the top-level window.
    // Without a parent record the control's own position counts as the screen position.
    if (WindowRec* parent = Lookup(w.parent)) {
      POINT o = ClientOrigin(*parent);
      p.x += o.x;
      p.y += o.y;
    }
    return p;
  }
  int height = w.rect.bottom - w.rect.top;
  backend::Metrics m = Metrics();
  int hbar = w.hbarShown ? m.hscrollHeight : 0;
  backend::Frame f = FrameOf(w);
  // The caption and menu sit above the client, the frame and the bar below it.
  int top = height - f.bottom - hbar - w.clientHeight;
  return POINT{w.rect.left + f.left, w.rect.top + top};
}

}  // namespace

void ResetCapture() { Capture() = nullptr; }

}  // namespace win

using namespace win;

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  WindowRec* w = Lookup(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->clientWidth, w->clientHeight};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return FALSE;
  if (hwnd == DesktopHandle()) {
    // The work area: the screen without its panels.
    backend::Backend* b = BackendOrNull();
    backend::Metrics m = Metrics();
    *rect = b ? b->WorkArea() : RECT{0, 0, m.screenWidth, m.screenHeight};
    return TRUE;
  }
  WindowRec* w = Lookup(hwnd);
  if (!w) return FALSE;
  if (w->kind == WindowKind::Control) {
    // A control has no frame, so its client origin is also its outer corner.
    POINT o = ClientOrigin(*w);
    *rect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  } else {
    *rect = w->rect;
  }
  return TRUE;
}

// The insert-after handle is ignored, so stacking order does not change. Returns FALSE only for an
// unknown window.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
  WindowRec* w = Lookup(hwnd);
  if (!w) return FALSE;
  RECT r = w->rect;
  if (!(flags & SWP_NOMOVE)) {
    w->defaultPosition = false;
    // Both edges shift by the same amount, which keeps the size when SWP_NOSIZE is set.
    int dx = x - r.left, dy = y - r.top;
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
  bool sized = false;
  if (!(flags & SWP_NOSIZE)) {
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
    if (w->kind == WindowKind::TopLevel && (w->style & WS_THICKFRAME)) {
      // A sizable window grows at most to the screen with its frame around it, and
      // shrinks no further than the minimum tracking size.
      backend::Metrics m = Metrics();
      backend::Frame f = FrameOf(*w);
      backend::Backend* b = BackendOrNull();
      // The upper limits come first, so the minimums win if they conflict. A 1024 wide screen with
      // 4 pixel borders allows a width of 1032.
      cx = std::min(cx, m.screenWidth + f.left + f.right);
      cy = std::min(cy, m.screenHeight + f.top + f.bottom);
      cx = std::max(cx, b ? b->MinTrackWidth(hwnd) : m.minTrackWidth);
      // Never so low that the frame and the menu bar (at that width) do not fit: the
      // client area is then empty, not less.
      int menu = w->menu ? (b ? b->MenuBarHeight(hwnd, cx) : m.menuHeight) : 0;
      // For example, frame parts 24 and 4 with a 20 high menu need 48, which then outweighs a
      // minimum tracking height of 34.
      cy = std::max({cy, m.minTrackHeight, f.top + f.bottom + menu});
    }
    sized = (r.right - r.left) != cx || (r.bottom - r.top) != cy;
    r.right = r.left + cx;
    r.bottom = r.top + cy;
  }
  bool moved = r.left != w->rect.left || r.top != w->rect.top;
  if (!sized && !moved) return TRUE;
  w->rect = r;
  // A minimized window only remembers the rectangle; its client area stays empty and no WM_SIZE is
  // sent.
  if (w->iconic) return TRUE;
  if (sized) RefreshClientSize(*w);
  Notify(hwnd, backend::ChangeGeometry);
  // Last, because the handler may resize or destroy the window; w is not touched after it.
  if (sized) SendSize(*w);
  return TRUE;
}

// Values come from the backend, or from default metrics when none is installed. An unknown index
// gives 0.
int GetSystemMetrics(int index) {
  backend::Metrics m = Metrics();
  switch (index) {
    case SM_CXSCREEN:
      return m.screenWidth;
    case SM_CYSCREEN:
      return m.screenHeight;
    case SM_CXVSCROLL:
      return m.vscrollWidth;
    case SM_CYHSCROLL:
      return m.hscrollHeight;
    case SM_CYCAPTION:
      return m.captionHeight;
    case SM_CXFRAME:
      return m.borderWidth;
    case SM_CYFRAME:
      return m.borderWidth;
    case SM_CYMENU:
      return m.menuHeight;
    case SM_CXMIN:
      return m.minTrackWidth;
    case SM_CYMIN:
      return m.minTrackHeight;
    case SM_CXFULLSCREEN:
      return m.screenWidth;
    case SM_CYFULLSCREEN:
      // The height left for a client below a caption: 768 with a 20 high caption gives 748.
      return m.screenHeight - m.captionHeight;
    default:
      return 0;
  }
}

// Changes the point in place. With the client origin at 104, 144 the screen point 110, 150 becomes
// 6, 6; points left of or above the client area come out negative.
BOOL ScreenToClient(HWND hwnd, POINT* point) {
  WindowRec* w = Lookup(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  WindowRec* w = Lookup(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

// Succeeds even without a backend, with a default point.
BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  backend::Backend* b = BackendOrNull();
  *point = b ? b->CursorPos() : POINT{};
  return TRUE;
}

HWND SetCapture(HWND hwnd) {
  HWND old = Capture();
  // An unknown or null handle drops the capture, unlike SetFocus, which ignores unknown handles.
  Capture() = Lookup(hwnd) ? hwnd : nullptr;
  return old;
}

void ReleaseCapture() { Capture() = nullptr; }

HWND GetCapture() { return Capture(); }

BOOL SetWindowFullScreen(HWND hwnd, BOOL on) {
  WindowRec* w = Lookup(hwnd);
  if (!w || w->kind != WindowKind::TopLevel) return FALSE;
  // Entering twice must do nothing, or fullScreenRestore would be overwritten with the full-screen
  // rectangle and the old place lost.
  if ((on != FALSE) == w->fullScreen) return TRUE;
  if (on) {
    w->fullScreenRestore = w->rect;
    w->fullScreen = true;
    const backend::Metrics m = Metrics();
    // The entire screen, not the work area that maximizing uses.
    w->rect = RECT{0, 0, m.screenWidth, m.screenHeight};
  } else {
    w->fullScreen = false;
    w->rect = w->fullScreenRestore;
  }
  // The fullScreen flag must be set by now, because the client size calculation reads it to leave
  // out frame and menu.
  const bool resized = RefreshClientSize(*w);
  Notify(hwnd, backend::ChangeState | backend::ChangeGeometry);
  if (resized) SendSize(*w);
  return TRUE;
}
