// The platform layer's own records of windows and menus. Backends and tests read them;
// the program only uses the Windows-shaped calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/messages.h"
#include "platform/win/module.h"
#include "platform/win/resources.h"
#include "platform/win/types.h"

struct MenuItem {
  UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
  UINT id = 0;
  std::string text;
  HMENU popup = nullptr;
};

// A menu handle points at its record.
struct HMENU__ {
  std::vector<MenuItem> items;
};

namespace win {

struct ScrollState {
  int minPos = 0, maxPos = 0, pos = 0;
  bool Empty() const { return maxPos <= minPos; }
};

enum class WindowKind { TopLevel, Dialog, Control };

struct WindowRec {
  HWND handle = nullptr;
  WindowKind kind = WindowKind::TopLevel;
  std::string className;
  WNDPROC proc = nullptr;
  UINT classStyle = 0;
  HBRUSH background = nullptr;
  HICON icon = nullptr;
  DWORD style = 0;
  HWND parent = nullptr;  // owner of a top-level window or dialog, parent of a control
  std::string text;
  // The whole window: screen coordinates for top-level windows and dialogs, the
  // parent's client coordinates for controls.
  RECT rect;
  RECT restoreRect;  // size before minimizing or maximizing
  // Created at CW_USEDEFAULT and not moved by the program since: the window manager
  // places it.
  bool defaultPosition = false;
  bool visible = false;
  bool enabled = true;
  bool iconic = false;
  bool zoomed = false;
  // Full screen: the whole screen, no frame and no menu bar shown (SetWindowFullScreen).
  bool fullScreen = false;
  RECT fullScreenRestore{};
  bool destroying = false;
  HMENU menu = nullptr;
  ScrollState hbar, vbar;  // the window's own bars; a scroll bar control keeps its range in hbar
  bool hbarShown = false, vbarShown = false;
  // Update region, kept as its bounding box.
  bool hasUpdate = false;
  bool eraseUpdate = false;
  RECT update;
  // Client framebuffer, 0x00RRGGBB, clientWidth x clientHeight, top row first.
  int clientWidth = 0, clientHeight = 0;
  std::vector<std::uint32_t> pixels;
  void* userData = nullptr;
  bool acceptsDrops = false;
  // The window takes every key as WM_KEYDOWN and the wheel as WM_MOUSEWHEEL
  // (TakeKeys); otherwise the backends turn the scroll keys and the wheel into the
  // window's own scroll-bar codes.
  bool takesKeys = false;
  // Controls.
  int controlId = 0;
  ControlKind controlKind = ControlKind::Static;
  UINT check = 0;
  bool modified = false;
  int textLimit = 0;
  // Dialogs.
  std::string templateName;
};

WindowRec* Lookup(HWND hwnd);
std::vector<HWND> AllWindows();             // in creation order
std::vector<HWND> ChildrenOf(HWND parent);  // controls of a dialog, in creation order
// Client size from the whole window's size, the styles, the menu and the bars.
void ComputeClientSize(WindowRec& w);
// Colour of one client pixel (0x00RRGGBB).
std::uint32_t ClientPixel(HWND hwnd, int x, int y);
// The framebuffer changed inside r; tells the backend.
void ClientChanged(WindowRec& w, const RECT& r);

// Cursor id (IDC_ARROW, IDC_WAIT) of the cursor set last.
int CurrentCursorId();
// The picture of an icon handle from LoadIcon; null when it has none.
const IconResource* IconOf(HICON icon);
// Pixel size of a dialog's controls and of the dialog itself come from its template
// and the backend's dialog base units; the rect fields of the records hold pixels.

// For backends: runs when a top-level window's menu bar is about to open: sends
// WM_INITMENU to the window (its handler must not pump messages).
void EnterMenuBar(HWND window);

}  // namespace win
