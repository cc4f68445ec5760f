// Working a dialog's controls by id from a headless dialog script, as a user would:
// input is posted and dispatched at once, so that the script can look at the
// controls and the image afterwards. "&Ok" and "&Cancel" are left to the dialog's
// own loop, which ends when it takes them.
#pragma once
#include <string>

#include "platform/win/input.h"
#include "platform/win/win.h"

namespace dialogdriver {

inline void Settle() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

inline std::string Text(HWND dialog, int id) { return GetWindowTextString(GetDlgItem(dialog, id)); }
inline bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) != 0; }
inline int Position(HWND dialog, int id) { return GetScrollPos(GetDlgItem(dialog, id), SB_CTL); }

inline void Click(HWND dialog, int id) {
  win::input::ClickButton(GetDlgItem(dialog, id));
  if (id != IDOK && id != IDCANCEL) Settle();
}

inline void Scroll(HWND dialog, int id, WPARAM code, int pos = 0) {
  win::input::ScrollControl(GetDlgItem(dialog, id), code, pos);
  Settle();
}

// The wheel turned over a scroll bar by notches (positive: away from the user).
inline void Wheel(HWND dialog, int id, int steps) {
  win::input::WheelOverControl(GetDlgItem(dialog, id), steps);
  Settle();
}

// A drag of the thumb: tracking, then the end of the scroll action.
inline void Drag(HWND dialog, int id, int pos) {
  Scroll(dialog, id, SB_THUMBTRACK, pos);
  Scroll(dialog, id, SB_THUMBPOSITION, pos);
  Scroll(dialog, id, SB_ENDSCROLL);
}

}  // namespace dialogdriver
