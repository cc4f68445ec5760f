// Message boxes, answered by the backend.
#include "platform/win/msgbox.h"
#include "platform/win/internal.h"

int MessageBox(HWND owner, const char* text, const char* title, UINT style) {
  backend::Backend* b = win::BackendOrNull();
  if (!b) return (style & MB_YESNO) || (style & 0x0F) == MB_YESNOCANCEL ? IDNO : IDOK;
  // A null text or title is replaced by an empty string, so the backend gets no null pointer here.
  return b->MessageBox(owner, text ? text : "", title ? title : "", style);
}
