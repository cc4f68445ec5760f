// What a user does, turned into the messages a program receives. Both backends (and
// tests, through the headless backend) report input through these calls, so that
// clicks, keys and scroll actions mean the same everywhere. Each posts messages;
// none calls program code directly.
#pragma once
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace win::input {

// A menu item chosen (or a one-item menu clicked): WM_COMMAND with the id, lParam 0.
void ChooseMenuCommand(HWND window, UINT id);
// A button clicked: an automatic check box toggles itself; the parent gets
// WM_COMMAND(id, MAKELONG(control, BN_CLICKED)).
void ClickButton(HWND control);
// A scroll bar control operated: WM_HSCROLL (or WM_VSCROLL) to the parent with the
// code and, for the thumb codes, the position.
void ScrollControl(HWND control, WPARAM code, int thumbPos = 0);
// The mouse wheel turned over a scroll bar control, steps notches (negative: toward
// the user, down or right): each notch is reported as a click on an arrow is, the
// line code toward the top or left (or the bottom or right), then SB_ENDSCROLL.
void WheelOverControl(HWND control, int steps);
// The window's own scroll bar operated.
void ScrollWindowBar(HWND window, int bar, WPARAM code, int thumbPos = 0);
// Text typed into an edit control: the text changes and the modify flag is set.
void TypeText(HWND edit, const std::string& text);
// The keyboard focus leaves an edit control: EN_KILLFOCUS to the parent.
void LeaveEdit(HWND edit);
// Enter or Escape pressed in a dialog.
void PressEnter(HWND dialog);
void PressEscape(HWND dialog);
// The close box of a window: WM_CLOSE.
void CloseRequest(HWND window);
// Mouse in client coordinates; keys holds the MK_ flags of the buttons and keys down.
void MouseButton(HWND window, UINT message, int x, int y, WPARAM keys = 0);
// A key pressed, with Shift and Ctrl as they were: WM_KEYDOWN with the virtual key,
// to a window that takes keys (TakeKeys); the scroll keys of another window become
// its own scroll-bar codes as the backend turns them.
void KeyDown(HWND window, WPARAM virtualKey, bool shift, bool control);
// A key pressed with Alt held, which a backend passes on only where the program
// binds it (Alt+Enter): WM_SYSKEYDOWN, its context bit (29) set, to a window that
// takes keys.
void SysKeyDown(HWND window, WPARAM virtualKey);
// The wheel turned by delta (WHEEL_DELTA a notch, positive away from the user) at
// the screen point: WM_MOUSEWHEEL (WM_MOUSEHWHEEL sideways) with the MK_ flags.
void MouseWheel(HWND window, int delta, bool sideways, bool shift, bool control, int screenX, int screenY);
void MouseMove(HWND window, int x, int y);
// The native window was resized, minimized, maximized or restored by the user or
// the window manager: the model follows, and WM_SIZE is posted.
void NativeResize(HWND window, int width, int height, WPARAM sizeType);
// The window manager moved the window (its whole rectangle's top-left, in screen
// coordinates): the model follows; nothing is posted.
void NativeMove(HWND window, int left, int top);
// The frame the window manager puts around the window changed (it became known, or
// the window was maximized): a top-level window keeps its size and its client area
// follows, with WM_SIZE when that changed; a dialog keeps its client area.
void FrameChanged(HWND window);
// Files dropped from a file manager.
void DropFiles(HWND window, const std::vector<std::string>& paths);
// The window became the active one: WM_QUERYNEWPALETTE.
void Activated(HWND window);

}  // namespace win::input
