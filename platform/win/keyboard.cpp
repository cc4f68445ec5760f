// The keyboard state kept from the last key a backend reported.
#include "platform/win/keyboard.h"

#include "platform/win/internal.h"
#include "platform/win/keystate.h"

namespace {

bool ShiftDown = false;
bool ControlDown = false;

}  // namespace

namespace win {

void SetKeyModifiers(bool shift, bool control) {
  ShiftDown = shift;
  ControlDown = control;
}

}  // namespace win

SHORT GetKeyState(int virtualKey) {
  bool down = false;
  if (virtualKey == static_cast<int>(VK_SHIFT)) down = ShiftDown;
  if (virtualKey == static_cast<int>(VK_CONTROL)) down = ControlDown;
  return static_cast<SHORT>(down ? 0x8000 : 0);
}

void TakeKeys(HWND window) {
  if (win::WindowRec* w = win::Lookup(window)) w->takesKeys = true;
}
