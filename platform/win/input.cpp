// User input turned into posted messages; shared by both backends.
#include "platform/win/input.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win/dropfiles.h"
#include "platform/win/internal.h"
#include "platform/win/keystate.h"
#include "platform/win/window.h"

namespace win::input {
namespace {

// Input reaches only enabled windows (a modal dialog disables its owner).
WindowRec* Live(HWND hwnd) {
  WindowRec* w = Lookup(hwnd);
  if (!w || !w->enabled) return nullptr;
  // A control also needs its own parent enabled, so disabling a dialog silences its buttons and
  // edits without touching their records. A bad handle gives null too, and the callers then drop
  // the input.
  if (w->kind == WindowKind::Control) {
    WindowRec* p = Lookup(w->parent);
    if (!p || !p->enabled) return nullptr;
  }
  return w;
}

// The control's handle goes in the low word and the notification code in the high word.
LPARAM ControlParam(const WindowRec& c, WORD code) { return MAKELONG(HandleToWord(c.handle), code); }

// Takes the first default push button in creation order. Null means there is none, and PressEnter
// then falls back to IDOK.
HWND DefaultButton(HWND dialog) {
  for (HWND h : ChildrenOf(dialog))
    if (Lookup(h)->controlKind == ControlKind::DefPushButton) return h;
  return nullptr;
}

}  // namespace

void ChooseMenuCommand(HWND window, UINT id) {
  if (Live(window)) PostMessage(window, WM_COMMAND, id, 0);
}

void ClickButton(HWND control) {
  WindowRec* c = Live(control);
  if (!c) return;
  if (c->controlKind == ControlKind::AutoCheckBox) {
    // The box is toggled before the message is posted, so the parent's handler already reads the
    // new state when it runs.
    c->check = c->check ? 0 : 1;
    Notify(control, backend::ChangeControl);
  }
  PostMessage(c->parent, WM_COMMAND, static_cast<WPARAM>(c->controlId), ControlParam(*c, BN_CLICKED));
}

void ScrollControl(HWND control, WPARAM code, int thumbPos) {
  WindowRec* c = Live(control);
  if (!c) return;
  UINT msg = c->controlKind == ControlKind::VScrollBar ? WM_VSCROLL : WM_HSCROLL;
  // The position is cut to 16 bits to share lParam with the control's handle, so 70000 would
  // arrive as 4464.
  PostMessage(c->parent, msg, code, MAKELONG(static_cast<WORD>(thumbPos), HandleToWord(control)));
}

void WheelOverControl(HWND control, int steps) {
  const WindowRec* c = Live(control);
  if (!c || (c->controlKind != ControlKind::HScrollBar && c->controlKind != ControlKind::VScrollBar)) return;
  const WPARAM code = steps > 0 ? SB_LINEUP : SB_LINEDOWN;
  // Steps of -2 post SB_LINEDOWN, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL; 0 posts nothing.
  for (int i = 0; i < std::abs(steps); ++i) {
    ScrollControl(control, code);
    ScrollControl(control, SB_ENDSCROLL);
  }
}

void ScrollWindowBar(HWND window, int bar, WPARAM code, int thumbPos) {
  if (!Live(window)) return;
  // The high word is 0 where ScrollControl puts a control's handle, which lets a handler tell the
  // window's own bar from a scroll bar control.
  PostMessage(window, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, code, MAKELONG(static_cast<WORD>(thumbPos), 0));
}

void TypeText(HWND edit, const std::string& text) {
  WindowRec* c = Live(edit);
  if (!c || c->controlKind != ControlKind::Edit) return;
  // Typing stops at the limit; a longer text the program put there may be edited
  // but not made longer.
  std::string t = text;
  // A limit of 0 leaves the length unbounded.
  if (c->textLimit > 0) {
    // With a limit of 10 and 15 characters present, room is 15 and a text of 20 is cut to 15; with
    // 4 present, room is 10.
    const std::size_t room = std::max(static_cast<std::size_t>(c->textLimit), c->text.size());
    if (t.size() > room) t.resize(room);
  }
  // The argument is the edit's whole new text, not an insertion. No message goes to the parent,
  // only a notice to the backend.
  c->text = t;
  c->modified = true;
  Notify(edit, backend::ChangeControl);
}

void LeaveEdit(HWND edit) {
  WindowRec* c = Live(edit);
  if (!c || c->controlKind != ControlKind::Edit) return;
  PostMessage(c->parent, WM_COMMAND, static_cast<WPARAM>(c->controlId), ControlParam(*c, EN_KILLFOCUS));
}

void PressEnter(HWND dialog) {
  if (!Live(dialog)) return;
  HWND button = DefaultButton(dialog);
  int id = button ? Lookup(button)->controlId : IDOK;
  // The id stays IDOK even when the dialog has no such control; only the handle word depends on
  // what is found here.
  if (!button) button = GetDlgItem(dialog, IDOK);
  PostMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(HandleToWord(button), BN_CLICKED));
}

void PressEscape(HWND dialog) {
  if (!Live(dialog)) return;
  HWND button = GetDlgItem(dialog, IDCANCEL);
  PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELONG(HandleToWord(button), BN_CLICKED));
}

void CloseRequest(HWND window) {
  if (Live(window)) PostMessage(window, WM_CLOSE, 0, 0);
}

void MouseButton(HWND window, UINT message, int x, int y, WPARAM keys) {
  WindowRec* w = Live(window);
  if (!w) return;
  // Without CS_DBLCLKS a second click is a click.
  if (message == WM_LBUTTONDBLCLK && !(w->classStyle & CS_DBLCLKS)) message = WM_LBUTTONDOWN;
  // Negative coordinates survive as 16-bit two's complement: -1 is sent as 0xFFFF, so the receiver
  // must sign-extend each word.
  PostMessage(window, message, keys, MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void KeyDown(HWND window, WPARAM virtualKey, bool shift, bool control) {
  WindowRec* w = Live(window);
  if (!w || !w->takesKeys) return;
  // WM_KEYDOWN carries no Shift or Ctrl, so they are stored for the handler to ask for through
  // GetKeyState.
  SetKeyModifiers(shift, control);
  PostMessage(window, WM_KEYDOWN, virtualKey, 1);
}

void SysKeyDown(HWND window, WPARAM virtualKey) {
  WindowRec* w = Live(window);
  if (!w || !w->takesKeys) return;
  // Clears what an earlier key left, or GetKeyState would still report that key's Shift or Ctrl.
  SetKeyModifiers(false, false);
  PostMessage(window, WM_SYSKEYDOWN, virtualKey, 1 | (LPARAM{1} << 29));
}

void MouseWheel(HWND window, int delta, bool sideways, bool shift, bool control, int screenX, int screenY) {
  WindowRec* w = Live(window);
  if (!w || !w->takesKeys) return;
  SetKeyModifiers(shift, control);
  // The flags fill the low word of wParam and the delta the high word, where -120 becomes 0xFF88.
  const WPARAM keys = (shift ? MK_SHIFT : 0) | (control ? MK_CONTROL : 0);
  PostMessage(window, sideways ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL,
              MAKELONG(static_cast<WORD>(keys), static_cast<WORD>(delta)),
              MAKELONG(static_cast<WORD>(screenX), static_cast<WORD>(screenY)));
}

void MouseMove(HWND window, int x, int y) {
  WindowRec* w = Live(window);
  if (!w) return;
  // The right and bottom edges are outside: a client width of 100 accepts x from 0 to 99. Moves
  // outside still post WM_MOUSEMOVE, but no WM_SETCURSOR.
  bool inside = x >= 0 && y >= 0 && x < w->clientWidth && y < w->clientHeight;
  if (inside) PostMessage(window, WM_SETCURSOR, HandleToWord(window), MAKELONG(HTCLIENT, WM_MOUSEMOVE));
  PostMessage(window, WM_MOUSEMOVE, 0, MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void NativeResize(HWND window, int width, int height, WPARAM sizeType) {
  // Lookup rather than Live, because the window manager can resize a disabled window too and the
  // model has to follow.
  WindowRec* w = Lookup(window);
  if (!w) return;
  bool wasIconic = w->iconic, wasZoomed = w->zoomed;
  if (sizeType == SIZE_MINIMIZED) {
    // The rectangle is saved only from the normal state. Minimizing a maximized window therefore
    // keeps the normal size saved earlier, and zoomed stays set beside iconic.
    if (!w->iconic && !w->zoomed) w->restoreRect = w->rect;
    w->iconic = true;
  } else {
    if (sizeType == SIZE_MAXIMIZED && !w->zoomed && !w->iconic) w->restoreRect = w->rect;
    w->iconic = false;
    w->zoomed = sizeType == SIZE_MAXIMIZED;
    // Width and height are those of the whole window, frame included; the top-left corner changes
    // only through NativeMove.
    w->rect.right = w->rect.left + width;
    w->rect.bottom = w->rect.top + height;
  }
  bool resized = RefreshClientSize(*w);
  // A repeated report that changes nothing posts nothing, but a change of state alone still posts
  // WM_SIZE.
  if (!resized && wasIconic == w->iconic && wasZoomed == w->zoomed) return;
  PostMessage(window, WM_SIZE, sizeType,
              MAKELONG(static_cast<WORD>(w->clientWidth), static_cast<WORD>(w->clientHeight)));
}

void NativeMove(HWND window, int left, int top) {
  WindowRec* w = Lookup(window);
  if (!w || w->kind == WindowKind::Control) return;
  // Moving (10, 10, 110, 60) to (30, 5) gives dx 20 and dy -5, hence (30, 5, 130, 55): the size is
  // kept.
  const int dx = left - w->rect.left, dy = top - w->rect.top;
  w->rect = RECT{left, top, w->rect.right + dx, w->rect.bottom + dy};
}

void FrameChanged(HWND window) {
  WindowRec* w = Lookup(window);
  if (!w || w->kind == WindowKind::Control) return;
  if (w->kind == WindowKind::Dialog) {
    // The client size is read first and the rectangle rebuilt around it: a client width of 200
    // with frame sides of 4 and 4 gives a window 208 wide.
    const int cw = w->clientWidth, ch = w->clientHeight;
    const backend::Frame f = FrameOf(*w);
    w->rect.right = w->rect.left + f.left + f.right + cw;
    w->rect.bottom = w->rect.top + f.top + f.bottom + ch;
    ComputeClientSize(*w);
    return;
  }
  if (!RefreshClientSize(*w)) return;
  Notify(window, backend::ChangeGeometry);
  PostMessage(window, WM_SIZE, w->iconic ? SIZE_MINIMIZED : (w->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED),
              MAKELONG(static_cast<WORD>(w->clientWidth), static_cast<WORD>(w->clientHeight)));
}

void DropFiles(HWND window, const std::vector<std::string>& paths) {
  WindowRec* w = Live(window);
  // Tested before CreateDropHandle, so no drop handle is made for a window that will not get the
  // message.
  if (!w || !w->acceptsDrops || paths.empty()) return;
  PostMessage(window, WM_DROPFILES, DropToWParam(CreateDropHandle(paths)), 0);
}

void Activated(HWND window) {
  if (Lookup(window)) PostMessage(window, WM_QUERYNEWPALETTE, 0, 0);
}

}  // namespace win::input
