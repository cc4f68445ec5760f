// Update regions, WM_PAINT and scrolling of the client framebuffer.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/win/devicecontext.h"
#include "platform/win/internal.h"
#include "platform/win/painting.h"

namespace win {
namespace {

// Right and bottom are exclusive, so rectangles that only touch do not overlap; they give the
// all-zero RECT, which Empty recognizes.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return RECT{};
  return r;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// This is the bounding box: {0,0,10,10} and {20,20,30,30} give {0,0,30,30}. Empty sides are
// skipped so that their coordinates cannot stretch it.
RECT Union(const RECT& a, const RECT& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// Adds only the part inside the client area; a rectangle wholly outside changes nothing. An erase
// request sticks: a later call without erase does not withdraw it.
void AddUpdate(WindowRec& w, const RECT& r, bool erase) {
  RECT clip = Intersect(r, RECT{0, 0, w.clientWidth, w.clientHeight});
  if (Empty(clip)) return;
  w.update = w.hasUpdate ? Union(w.update, clip) : clip;
  w.hasUpdate = true;
  w.eraseUpdate = w.eraseUpdate || erase;
}

void Fill(WindowRec& w, const RECT& r, std::uint32_t color) {
  // Clipping must come first: rows are addressed as y * clientWidth + left, so an unclipped
  // rectangle would write to other rows or outside the buffer.
  RECT c = Intersect(r, RECT{0, 0, w.clientWidth, w.clientHeight});
  if (Empty(c)) return;
  for (int y = c.top; y < c.bottom; ++y)
    std::fill_n(w.pixels.begin() + static_cast<std::ptrdiff_t>(y) * w.clientWidth + c.left, c.right - c.left, color);
  ClientChanged(w, c);
}

}  // namespace

void InvalidateWhole(WindowRec& w, bool erase) { AddUpdate(w, RECT{0, 0, w.clientWidth, w.clientHeight}, erase); }

}  // namespace win

using namespace win;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  WindowRec* w = Lookup(hwnd);
  if (!w || !ps) return nullptr;
  ps->rcPaint = w->hasUpdate ? w->update : RECT{};
  ps->fErase = w->eraseUpdate ? TRUE : FALSE;
  // Runs before the region and its erase flag are reset below, as it needs both. Without a
  // background, or with a hollow one, the old pixels stay.
  if (w->hasUpdate && w->eraseUpdate && w->background && !w->background->isHollow)
    Fill(*w, w->update, ToPixel(w->background->color));
  // The region is cleared here and not in EndPaint, so an InvalidateRect made while painting stays
  // pending for the next WM_PAINT.
  w->hasUpdate = false;
  w->eraseUpdate = false;
  w->update = RECT{};
  ps->hdc = NewDeviceContext(hwnd);
  return ps->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) FreeDeviceContext(ps->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (hwnd && !Lookup(hwnd)) return nullptr;
  return NewDeviceContext(hwnd);
}

int ReleaseDC(HWND, HDC hdc) {
  if (!hdc) return 0;
  FreeDeviceContext(hdc);
  return 1;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  WindowRec* w = Lookup(hwnd);
  if (!w) return FALSE;
  AddUpdate(*w, rect ? *rect : RECT{0, 0, w->clientWidth, w->clientHeight}, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  WindowRec* w = Lookup(hwnd);
  if (!w) return FALSE;
  // The region is a single rectangle and cannot hold a remainder, so a partial validation changes
  // nothing. With update {10,10,50,50}, {0,0,50,50} clears it but {0,0,40,50} does not.
  if (!rect || (rect->left <= w->update.left && rect->top <= w->update.top && rect->right >= w->update.right &&
                rect->bottom >= w->update.bottom)) {
    w->hasUpdate = false;
    w->eraseUpdate = false;
    w->update = RECT{};
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  WindowRec* w = Lookup(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->hasUpdate ? w->update : RECT{};
  return w->hasUpdate ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  WindowRec* w = Lookup(hwnd);
  if (!w) return FALSE;
  // A hidden window keeps its region pending. Nothing is cleared here; BeginPaint or ValidateRect
  // does that.
  if (w->hasUpdate && w->visible) SendMessage(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT*, const RECT*) {
  WindowRec* w = Lookup(hwnd);
  if (!w) return FALSE;
  int cw = w->clientWidth, ch = w->clientHeight;
  if ((dx == 0 && dy == 0) || cw == 0 || ch == 0) return TRUE;
  // No pixel stays visible after such a shift. Leaving here also keeps the width and row counts
  // below positive.
  if (std::abs(dx) >= cw || std::abs(dy) >= ch) {
    InvalidateWhole(*w, true);
    return TRUE;
  }
  // Move the pixels that stay visible, row by row in the order that never
  // overwrites a row still to be moved.
  const int width = cw - std::abs(dx);
  // With cw 100, dx -30 copies 70 pixels from column 30 to column 0, and dx 30 copies them from
  // column 0 to column 30.
  const int srcX = dx < 0 ? -dx : 0, dstX = dx > 0 ? dx : 0;
  auto moveRow = [&](int y) {
    int sy = y - dy;
    std::uint32_t* rowBase = w->pixels.data();
    // With dy 0 the source and target share a row and may overlap, which memmove allows and memcpy
    // does not.
    std::memmove(rowBase + static_cast<std::size_t>(y) * cw + dstX, rowBase + static_cast<std::size_t>(sy) * cw + srcX,
                 static_cast<std::size_t>(width) * 4);
  };
  if (dy > 0)
    for (int y = ch - 1; y >= dy; --y) moveRow(y);
  else
    for (int y = 0; y < ch + dy; ++y) moveRow(y);
  // An earlier update region moves with the contents.
  if (w->hasUpdate) {
    RECT u{w->update.left + dx, w->update.top + dy, w->update.right + dx, w->update.bottom + dy};
    // Makes AddUpdate replace the old rectangle instead of joining it with its moved copy.
    w->hasUpdate = false;
    AddUpdate(*w, u, w->eraseUpdate);
  }
  // A diagonal scroll adds a full-height and a full-width strip, whose bounding box is the whole
  // client area.
  if (dx > 0) AddUpdate(*w, RECT{0, 0, dx, ch}, true);
  if (dx < 0) AddUpdate(*w, RECT{cw + dx, 0, cw, ch}, true);
  if (dy > 0) AddUpdate(*w, RECT{0, 0, cw, dy}, true);
  if (dy < 0) AddUpdate(*w, RECT{0, ch + dy, cw, ch}, true);
  ClientChanged(*w, RECT{0, 0, cw, ch});
  return TRUE;
}
