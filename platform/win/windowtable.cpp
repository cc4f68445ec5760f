// The records of all windows, addressed by small-number handles.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "platform/win/gdi.h"
#include "platform/win/internal.h"
#include "platform/win/painting.h"

namespace win {
namespace {

// Owns the window records and keeps each client area's size and pixel buffer in step with its
// window rectangle. A handle is just the record's number, with one number reserved for the
// desktop. After a change of geometry the caller runs RefreshClientSize, which computes the client
// size, reshapes the pixels and invalidates what is new; Notify and SendSize then pass the change
// to the backend and the program. Afterwards the buffer holds exactly client width times client
// height pixels, which ClientPixel checks before reading.
constexpr std::uintptr_t DesktopId = 0xFFFF;

struct WindowTable {
  // Records live on the heap, so references to them survive insertions into the map and end only
  // with DeleteRecord or ResetWindows.
  std::map<std::uintptr_t, std::unique_ptr<WindowRec>> records;
  // Must hold the same ids as records; ChildrenOf dereferences each one without a check.
  std::vector<std::uintptr_t> order;  // creation order
  std::uintptr_t next = 1;
};

WindowTable& Table() {
  static WindowTable t;
  return t;
}

}  // namespace

backend::Backend* BackendOrNull() { return backend::Installed() ? &backend::Current() : nullptr; }

backend::Metrics Metrics() {
  if (backend::Backend* b = BackendOrNull()) return b->GetMetrics();
  return backend::Metrics{};
}

// Gives null for null, unknown and destroyed handles. Do not keep the pointer across a message,
// since a handler may delete the record.
WindowRec* Lookup(HWND hwnd) {
  auto& t = Table();
  auto it = t.records.find(reinterpret_cast<std::uintptr_t>(hwnd));
  return it == t.records.end() ? nullptr : it->second.get();
}

WindowRec& CreateRecord(WindowKind kind) {
  auto& t = Table();
  // Ids run from 1 to 0xFFFE and then start over: 5 is followed by 6, and 0xFFFE by 1. Searching
  // on from the last id keeps a freed handle from being reused at once.
  std::uintptr_t id = t.next;
  while (id == DesktopId || id == 0 || t.records.count(id)) id = (id % 0xFFFE) + 1;
  t.next = (id % 0xFFFE) + 1;
  auto rec = std::make_unique<WindowRec>();
  rec->handle = reinterpret_cast<HWND>(id);
  rec->kind = kind;
  // Taken before the pointer moves into the map; the record itself stays where it is.
  WindowRec& r = *rec;
  t.records[id] = std::move(rec);
  t.order.push_back(id);
  return r;
}

void DeleteRecord(HWND hwnd) {
  auto& t = Table();
  auto id = reinterpret_cast<std::uintptr_t>(hwnd);
  t.records.erase(id);
  t.order.erase(std::remove(t.order.begin(), t.order.end(), id), t.order.end());
}

HWND DesktopHandle() { return reinterpret_cast<HWND>(DesktopId); }

// Returns a copy in creation order, so callers may destroy windows while walking it.
std::vector<HWND> AllWindows() {
  std::vector<HWND> out;
  for (auto id : Table().order) out.push_back(reinterpret_cast<HWND>(id));
  return out;
}

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> out;
  auto& t = Table();
  for (auto id : t.order) {
    WindowRec& w = *t.records[id];
    // Owned dialogs also have a parent but are not controls, so they are left out.
    if (w.kind == WindowKind::Control && w.parent == parent) out.push_back(w.handle);
  }
  return out;
}

backend::Frame FrameOf(const WindowRec& w) {
  if (w.kind == WindowKind::Control) return {};
  if (backend::Backend* b = BackendOrNull()) {
    // A frame reported by the backend takes precedence over one worked out from the style bits.
    if (std::optional<backend::Frame> f = b->NativeFrame(w.handle)) return *f;
  }
  backend::Metrics m = Metrics();
  bool framed = (w.style & (WS_THICKFRAME | WS_BORDER | WS_CAPTION)) || (w.style & DS_MODALFRAME);
  int border = framed ? m.borderWidth : 0;
  // WS_CAPTION consists of two bits, one of them WS_BORDER, so the entire mask is compared; a
  // plain border must not count as a caption. Border 4 and caption 20 give 4, 24, 4, 4.
  int caption = (w.style & WS_CAPTION) == WS_CAPTION ? m.captionHeight : 0;
  return backend::Frame{border, border + caption, border, border};
}

int MenuHeightOf(const WindowRec& w) {
  if (!w.menu) return 0;
  backend::Backend* b = BackendOrNull();
  // The backend gets the outer width because the bar's height may depend on it.
  return b ? b->MenuBarHeight(w.handle, w.rect.right - w.rect.left) : Metrics().menuHeight;
}

void ComputeClientSize(WindowRec& w) {
  int width = w.rect.right - w.rect.left;
  int height = w.rect.bottom - w.rect.top;
  if (w.kind == WindowKind::Control) {
    w.clientWidth = std::max(0, width);
    w.clientHeight = std::max(0, height);
    return;
  }
  // The rectangle is kept while minimized, so the empty client area has to be set explicitly.
  if (w.iconic) {
    w.clientWidth = w.clientHeight = 0;
    return;
  }
  backend::Metrics m = Metrics();
  int vbar = w.vbarShown ? m.vscrollWidth : 0;
  int hbar = w.hbarShown ? m.hscrollHeight : 0;
  // Full screen drops the frame and menu, but scroll bars still take their share.
  if (w.fullScreen) {
    w.clientWidth = std::max(0, width - vbar);
    w.clientHeight = std::max(0, height - hbar);
    return;
  }
  backend::Frame f = FrameOf(w);
  // Example: 400 x 300 with frame 4, 24, 4, 4, a 20 high menu and a 16 wide vertical bar leaves
  // 376 x 252. Too small a window gives 0, never a negative size.
  w.clientWidth = std::max(0, width - f.left - f.right - vbar);
  w.clientHeight = std::max(0, height - f.top - f.bottom - MenuHeightOf(w) - hbar);
}

// COLORREF has red in the low byte, pixels have it in the third: RGB(255, 128, 0) is 0x0080FF and
// becomes 0xFF8000.
std::uint32_t ToPixel(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}

// The part both sizes share keeps its pixels, the rest takes the background. The rows
// move within the same block, so a window resized step after step (fitted to a
// picture, then given its scroll bars) reuses its memory instead of faulting in a
// fresh block each time.
void ResizeFramebuffer(WindowRec& w, int oldWidth, int oldHeight) {
  const std::size_t nw = static_cast<std::size_t>(w.clientWidth), nh = static_cast<std::size_t>(w.clientHeight);
  const std::uint32_t fill = w.background ? ToPixel(w.background->color) : 0xFFFFFF;
  const std::size_t ow = static_cast<std::size_t>(std::max(oldWidth, 0));
  const std::size_t oh = static_cast<std::size_t>(std::max(oldHeight, 0));
  // If the block does not match the old size, its rows cannot be located, so everything starts as
  // background.
  if (ow * oh != w.pixels.size()) {
    w.pixels.assign(nw * nh, fill);
    return;
  }
  const std::size_t cw = std::min(nw, ow), ch = std::min(nh, oh);
  // Grow before moving rows towards the end, and take the data pointer only afterwards, as
  // resizing may relocate the block. Shrinking waits until the rows have moved.
  if (nw * nh > w.pixels.size()) w.pixels.resize(nw * nh);
  std::uint32_t* p = w.pixels.data();
  if (nw <= ow) {
    // Narrower: each row moves towards the block's start, so top to bottom.
    for (std::size_t y = 1; y < ch; ++y) std::memmove(p + y * nw, p + y * ow, cw * sizeof *p);
  } else {
    // Wider: each row moves towards the block's end, so bottom to top.
    for (std::size_t y = ch; y-- > 0;) {
      // From 3 x 2 to 5 x 2, row 1 moves from offset 3 to 5 before row 0 fills offsets 3 and 4;
      // the other way round, row 1 would be overwritten. Source and target can overlap, hence
      // memmove.
      if (y > 0) std::memmove(p + y * nw, p + y * ow, cw * sizeof *p);
      std::fill_n(p + y * nw + cw, nw - cw, fill);
    }
  }
  std::fill(p + ch * nw, p + nh * nw, fill);
  w.pixels.resize(nw * nh);
}

bool RefreshClientSize(WindowRec& w) {
  int ow = w.clientWidth, oh = w.clientHeight;
  ComputeClientSize(w);
  // Unchanged sizes still go on if the buffer does not fit them. The result tells callers whether
  // anything was refreshed.
  if (ow == w.clientWidth && oh == w.clientHeight &&
      w.pixels.size() == static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh))
    return false;
  ResizeFramebuffer(w, ow, oh);
  // Either flag repaints everything, whichever direction changed.
  if (w.classStyle & (CS_HREDRAW | CS_VREDRAW)) {
    InvalidateWhole(w, true);
  } else {
    // Only the new strips need painting.
    if (w.clientWidth > ow) {
      // Growing from 300 x 200 to 320 x 210 invalidates columns 300 to 320 and, below, rows 200 to
      // 210. Shrinking invalidates nothing here.
      RECT r{ow, 0, w.clientWidth, w.clientHeight};
      InvalidateRect(w.handle, &r, TRUE);
    }
    if (w.clientHeight > oh) {
      RECT r{0, oh, w.clientWidth, w.clientHeight};
      InvalidateRect(w.handle, &r, TRUE);
    }
  }
  return true;
}

void SendSize(WindowRec& w) {
  // Minimized is tested first, because a minimized window may still carry the zoomed flag.
  WPARAM type = w.iconic ? SIZE_MINIMIZED : (w.zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED);
  SendMessage(w.handle, WM_SIZE, type, MAKELONG(static_cast<WORD>(w.clientWidth), static_cast<WORD>(w.clientHeight)));
}

void Notify(HWND hwnd, unsigned changes) {
  if (backend::Backend* b = BackendOrNull()) b->WindowChanged(hwnd, changes);
}

std::uint32_t ClientPixel(HWND hwnd, int x, int y) {
  WindowRec* w = Lookup(hwnd);
  if (!w || x < 0 || y < 0 || x >= w->clientWidth || y >= w->clientHeight) return 0;
  if (w->pixels.size() != static_cast<std::size_t>(w->clientWidth) * static_cast<std::size_t>(w->clientHeight))
    return 0;
  return w->pixels[static_cast<std::size_t>(y) * w->clientWidth + x];
}

void ClientChanged(WindowRec& w, const RECT& r) {
  if (backend::Backend* b = BackendOrNull()) b->ClientPainted(w.handle, r);
}

// Drops records without WM_DESTROY or a word to the backend, and numbering restarts at 1.
void ResetWindows() {
  auto& t = Table();
  t.records.clear();
  t.order.clear();
  t.next = 1;
}

void ResetPlatformState() {
  ResetMessages();
  ResetTimers();
  // Windows go before the menus and brushes their records point to; ResetWindows does not free
  // those itself.
  ResetWindows();
  ResetClasses();
  ResetCapture();
  ResetMenus();
  ResetPalettes();
  ResetGdi();
  ResetCursors();
  ResetClipboard();
  ResetDrops();
  ResetGlobalMemory();
}

}  // namespace win
