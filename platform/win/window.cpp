// Window classes and windows: creation, destruction, showing, text, the default
// window procedure.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/win/dialogs.h"
#include "platform/win/dropfiles.h"
#include "platform/win/gdi.h"
#include "platform/win/internal.h"
#include "platform/win/menus.h"
#include "platform/win/painting.h"
#include "platform/win/window.h"
#include "platform/win/windowpos.h"

namespace win {
namespace {

// Keeps window classes in a map under their lowercased names and builds window records from them.
// A class must be registered before CreateWindow can find it. The other calls take a handle, look
// its record up, change it and tell the backend if one is installed. Window procedures run inside
// SendMessage and may destroy the window, so a record is looked up again after a message instead
// of reusing the old pointer. The focus window is a single slot shared by all windows.
struct ClassInfo {
  WNDCLASS wc;
  std::string name;
};

// Null counts as an empty name. The cast to unsigned char is needed because tolower is undefined
// for negative values, which a char above 127 may have.
std::string Lower(const char* s) {
  std::string out(s ? s : "");
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::map<std::string, ClassInfo>& Classes() {
  static std::map<std::string, ClassInfo> c;
  return c;
}

HWND& Focus() {
  static HWND f = nullptr;
  return f;
}

// Places a new top-level window: CW_USEDEFAULT gives a cascade position and,
// for the size, a default size.
void PlaceTopLevel(WindowRec& w, int x, int y, int width, int height) {
  // Only x and width are tested for CW_USEDEFAULT; y and height then follow them, whatever was
  // passed. On a 1024 x 768 screen, defaults for both give a size of 768 x 576 and the rectangle
  // 40, 30, 808, 606.
  backend::Metrics m = Metrics();
  // SetWindowPos clears this flag as soon as the window is moved explicitly.
  w.defaultPosition = x == CW_USEDEFAULT;
  if (x == CW_USEDEFAULT) {
    x = 40;
    y = 30;
  }
  if (width == CW_USEDEFAULT) {
    width = m.screenWidth * 3 / 4;
    height = m.screenHeight * 3 / 4;
  }
  w.rect = RECT{x, y, x + width, y + height};
}

}  // namespace

}  // namespace win

using namespace win;

BOOL RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName) return FALSE;
  std::string key = Lower(wc->lpszClassName);
  // A name already taken, in any letter case, is refused and the first registration stays.
  if (Classes().count(key)) return FALSE;
  Classes()[key] = ClassInfo{*wc, wc->lpszClassName};
  // The caller's name string may not outlive the call, so the stored class points at the table's
  // own copy. Map nodes do not move, which keeps that pointer valid until ResetClasses.
  Classes()[key].wc.lpszClassName = Classes()[key].name.c_str();
  return TRUE;
}

// Passing null for wc just tests whether the class exists. The name pointer in the copy still
// belongs to the table.
BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* wc) {
  auto it = Classes().find(Lower(className));
  if (it == Classes().end()) return FALSE;
  if (wc) *wc = it->second.wc;
  return TRUE;
}

namespace win {
void ResetClasses() {
  Classes().clear();
  Focus() = nullptr;
}
}  // namespace win

// Fills the record completely before the first message, so the procedure already sees its text,
// rectangle and client size in WM_CREATE. Returns null for an unknown class, for a refused
// creation, or when a handler destroyed the window on the way.
HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE, void* param) {
  auto it = Classes().find(Lower(className));
  if (it == Classes().end()) return nullptr;
  const WNDCLASS& wc = it->second.wc;
  bool child = (style & WS_CHILD) != 0;
  WindowRec& w = CreateRecord(child ? WindowKind::Control : WindowKind::TopLevel);
  w.className = it->second.name;
  w.proc = wc.lpfnWndProc;
  w.classStyle = wc.style;
  w.background = wc.hbrBackground;
  w.icon = wc.hIcon;
  w.style = style;
  w.parent = parent;
  w.text = title ? title : "";
  // WM_CREATE is sent with zero parameters, so a procedure reaches param through
  // GetWindowUserData.
  w.userData = param;
  if (child) {
    w.controlId = static_cast<int>(reinterpret_cast<std::uintptr_t>(menuOrId));
    w.rect = RECT{x, y, x + width, y + height};
  } else {
    w.menu = menuOrId;
    PlaceTopLevel(w, x, y, width, height);
  }
  HWND h = w.handle;
  RefreshClientSize(w);
  // Sizing the new client area may have marked it for painting; a window not yet shown starts
  // without a pending update, and ShowWindow invalidates it.
  w.hasUpdate = false;
  if (backend::Backend* b = BackendOrNull()) b->WindowCreated(h);
  if (SendMessage(h, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  // The WM_CREATE handler may have destroyed the window, and w would then dangle.
  if (WindowRec* again = Lookup(h)) {
    SendSize(*again);
    if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  }
  return Lookup(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  WindowRec* w = Lookup(hwnd);
  if (!w || w->destroying) return FALSE;
  // Set before any message goes out, so a DestroyWindow call from a WM_DESTROY handler returns
  // FALSE instead of recursing.
  w->destroying = true;
  // Owned dialogs and child controls go first.
  for (HWND h : AllWindows()) {
    // AllWindows returned a copy, so nested calls can delete records during the loop; a handle may
    // therefore be gone by the time its turn comes.
    WindowRec* c = Lookup(h);
    if (c && c->parent == hwnd && !c->destroying) DestroyWindow(h);
  }
  // The record still exists here, so the handler can read text and user data. By now the children
  // are gone.
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  if (backend::Backend* b = BackendOrNull()) b->WindowDestroyed(hwnd);
  KillTimersOf(hwnd);
  if (Focus() == hwnd) Focus() = nullptr;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (WindowRec* again = Lookup(hwnd)) {
    // A top-level window owns its menu and takes it along.
    if (again->menu && again->kind != WindowKind::Control) DestroyMenu(again->menu);
  }
  DeleteRecord(hwnd);
  return TRUE;
}

// Returns whether the window was visible before, not whether the call succeeded. Commands without
// a case of their own, such as SW_SHOW, only make it visible and keep its state.
BOOL ShowWindow(HWND hwnd, int command) {
  WindowRec* w = Lookup(hwnd);
  if (!w) return FALSE;
  BOOL wasVisible = w->visible;
  bool sizeChanged = false;
  switch (command) {
    case SW_HIDE:
      w->visible = false;
      Notify(hwnd, backend::ChangeVisibility);
      return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      if (!w->iconic) {
        // A maximized window already has its normal rectangle in restoreRect; saving again would
        // replace it with the maximized one.
        if (!w->zoomed) w->restoreRect = w->rect;
        w->iconic = true;
        sizeChanged = true;
      }
      break;
    case SW_MAXIMIZE: {
      if (!w->zoomed || w->iconic) {
        // Saved only from the normal state. From 100, 100, 500, 400: maximizing stores that
        // rectangle, minimizing then leaves it alone, a first SW_RESTORE returns to maximized and
        // a second one to 100, 100, 500, 400.
        if (!w->zoomed && !w->iconic) w->restoreRect = w->rect;
        backend::Backend* b = BackendOrNull();
        backend::Metrics m = Metrics();
        w->iconic = false;
        w->zoomed = true;
        w->rect = b ? b->WorkArea() : RECT{0, 0, m.screenWidth, m.screenHeight};
        sizeChanged = true;
      }
      break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      if (w->iconic || w->zoomed) {
        bool wasZoomed = w->zoomed;
        if (w->iconic && wasZoomed && command == SW_RESTORE) {
          w->iconic = false;  // back to the maximized size
        } else {
          w->iconic = false;
          w->zoomed = false;
          w->rect = w->restoreRect;
        }
        sizeChanged = true;
      }
      break;
    default:
      break;
  }
  w->visible = true;
  if (!wasVisible) InvalidateWhole(*w, true);
  if (sizeChanged) {
    RefreshClientSize(*w);
    Notify(hwnd, backend::ChangeGeometry | backend::ChangeState | backend::ChangeVisibility);
    // WM_SIZE goes last, after the backend knows the new geometry. Its handler may destroy the
    // window, so w is not used afterwards.
    SendSize(*w);
  } else if (!wasVisible) {
    Notify(hwnd, backend::ChangeVisibility);
  }
  return wasVisible;
}

BOOL IsWindow(HWND hwnd) { return Lookup(hwnd) != nullptr; }

BOOL IsWindowVisible(HWND hwnd) {
  WindowRec* w = Lookup(hwnd);
  return w && w->visible;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowRec* w = Lookup(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = !w->enabled;
  w->enabled = enable != FALSE;
  // Equal values mean a change: it was disabled and is now enabled, or the reverse. Repeating the
  // same state notifies nobody.
  if (wasDisabled == w->enabled)
    Notify(hwnd, w->kind == WindowKind::Control ? backend::ChangeControl : backend::ChangeEnabled);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  WindowRec* w = Lookup(hwnd);
  return w && w->enabled;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_DROPFILES:
      // Files nobody takes: the handle is released all the same.
      DragFinish(WParamToDrop(wParam));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Even with nothing to draw, the pair is needed to validate the update region; otherwise
      // WM_PAINT would keep coming.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      // Closing destroys by default, so a procedure that wants to keep the window must not pass
      // WM_CLOSE on.
      DestroyWindow(hwnd);
      return 0;
    case WM_SETCURSOR:
      return 0;
    default:
      return 0;
  }
}

void SetWindowText(HWND hwnd, const char* text) {
  WindowRec* w = Lookup(hwnd);
  if (!w) return;
  // An edit's limit is for typing only: the program's own text is taken whole.
  const std::string t = text ? text : "";
  if (w->text == t) return;
  w->text = t;
  Notify(hwnd, w->kind == WindowKind::Control ? backend::ChangeControl : backend::ChangeText);
}

// Copies at most size - 1 characters and always terminates a usable buffer: "Untitled" with size 5
// gives "Unti" and returns 4.
int GetWindowText(HWND hwnd, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  WindowRec* w = Lookup(hwnd);
  if (!w) {
    buffer[0] = 0;
    return 0;
  }
  int n = std::min(static_cast<int>(w->text.size()), size - 1);
  std::memcpy(buffer, w->text.data(), static_cast<std::size_t>(n));
  buffer[n] = 0;
  return n;
}

std::string GetWindowTextString(HWND hwnd) {
  WindowRec* w = Lookup(hwnd);
  return w ? w->text : std::string();
}

HWND GetParent(HWND hwnd) {
  WindowRec* w = Lookup(hwnd);
  return w ? w->parent : nullptr;
}

// Searches direct child controls in creation order, so the first one wins when ids repeat.
HWND GetDlgItem(HWND dialog, int id) {
  for (HWND h : ChildrenOf(dialog))
    if (Lookup(h)->controlId == id) return h;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  WindowRec* w = Lookup(hwnd);
  return w ? w->controlId : 0;
}

BOOL IsIconic(HWND hwnd) {
  WindowRec* w = Lookup(hwnd);
  return w && w->iconic;
}

// The zoomed flag survives minimizing so that SW_RESTORE can return to it, hence the extra test
// for iconic.
BOOL IsZoomed(HWND hwnd) {
  WindowRec* w = Lookup(hwnd);
  return w && w->zoomed && !w->iconic;
}

HWND GetDesktopWindow() { return DesktopHandle(); }

// Null clears the focus, while an unknown handle leaves it as it was. No message is sent.
HWND SetFocus(HWND hwnd) {
  HWND old = Focus();
  if (!hwnd || Lookup(hwnd)) Focus() = hwnd;
  return old;
}

HWND GetFocus() { return Focus(); }

void SetWindowUserData(HWND hwnd, void* data) {
  if (WindowRec* w = Lookup(hwnd)) w->userData = data;
}

void* GetWindowUserData(HWND hwnd) {
  WindowRec* w = Lookup(hwnd);
  return w ? w->userData : nullptr;
}

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  WindowRec* w = Lookup(hwnd);
  // The backend hears of real changes only.
  if (!w || w->acceptsDrops == (accept != FALSE)) return;
  w->acceptsDrops = accept != FALSE;
  if (backend::Backend* b = BackendOrNull()) b->DropAcceptanceChanged(hwnd, w->acceptsDrops);
}

BOOL AcceptsDroppedFiles(HWND hwnd) {
  WindowRec* w = Lookup(hwnd);
  return w && w->acceptsDrops;
}
