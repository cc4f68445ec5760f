// Dialog boxes made from templates, and the built-in behaviour of their controls.
#include <algorithm>

#include "platform/win/dialogs.h"
#include "platform/win/internal.h"
#include "platform/win/scrollbars.h"
#include "platform/win/window.h"
#include "platform/win/windowpos.h"

namespace win {
namespace {

// A horizontal dialog unit is a quarter of the base width. Multiplying before dividing keeps the
// fraction until the end: with a base of 6, 3 units give 18 / 4 = 4 pixels.
int ToPixelsX(int dlu) { return dlu * Metrics().dialogBaseX / 4; }
int ToPixelsY(int dlu) { return dlu * Metrics().dialogBaseY / 8; }

// Tells which controls hold a check state. GroupBox is left out although ClassOf also gives it the
// BUTTON class, so a group box reads as 0 and ignores BM_SETCHECK.
bool IsButton(ControlKind k) {
  return k == ControlKind::PushButton || k == ControlKind::DefPushButton || k == ControlKind::CheckBox ||
         k == ControlKind::AutoCheckBox || k == ControlKind::RadioButton;
}

const char* ClassOf(ControlKind k) {
  switch (k) {
    case ControlKind::Static:
      return "STATIC";
    case ControlKind::GroupBox:
      return "BUTTON";
    case ControlKind::Edit:
      return "EDIT";
    case ControlKind::HScrollBar:
    case ControlKind::VScrollBar:
      return "SCROLLBAR";
    default:
      return "BUTTON";
  }
}

// The window procedure of every control: check state, edit state and text.
LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRec* w = Lookup(hwnd);
  if (!w) return 0;
  switch (message) {
    case BM_GETCHECK:
      return IsButton(w->controlKind) ? static_cast<LRESULT>(w->check) : 0;
    case BM_SETCHECK:
      // The backend is notified only when the state really changes; setting the same check again
      // does nothing.
      if (IsButton(w->controlKind) && w->check != wParam) {
        w->check = wParam;
        Notify(hwnd, backend::ChangeControl);
      }
      return 0;
    case EM_LIMITTEXT:
      if (w->controlKind == ControlKind::Edit) w->textLimit = static_cast<int>(wParam);
      return 0;
    case EM_GETMODIFY:
      return w->controlKind == ControlKind::Edit && w->modified ? 1 : 0;
    case EM_SETMODIFY:
      if (w->controlKind == ControlKind::Edit) w->modified = wParam != 0;
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace
}  // namespace win

using namespace win;

HWND CreateDialogParam(HINSTANCE, const char* templateName, HWND parent, WNDPROC dialogProc, void* userData) {
  const DialogTemplate* t = FindDialogResource(templateName);
  if (!t) return nullptr;
  WindowRec& d = CreateRecord(WindowKind::Dialog);
  d.className = "#32770";
  d.templateName = templateName;
  d.proc = dialogProc;
  d.style = t->style;
  d.parent = parent;
  d.text = t->caption;
  d.userData = userData;
  d.background = static_cast<HBRUSH>(nullptr);
  // The template gives the client area in dialog units, relative to the owner's client area.
  int cw = ToPixelsX(t->cx), ch = ToPixelsY(t->cy);
  backend::Frame f = FrameOf(d);
  // The template size covers the client area alone, so the frame is added to get the outer size: a
  // 200 pixel client with 3 pixel borders makes a 206 pixel window.
  int width = cw + f.left + f.right, height = ch + f.top + f.bottom;
  POINT origin{0, 0};
  if (parent) ClientToScreen(parent, &origin);
  RECT work;
  GetWindowRect(GetDesktopWindow(), &work);
  // std::clamp needs its upper bound not below the lower one, which the inner max ensures. For a
  // work area from 0 to 640 and a width of 700, the bound is max(0, -60) = 0 and the dialog sits
  // at the left edge.
  int x = std::clamp(origin.x + ToPixelsX(t->x), work.left, std::max(work.left, work.right - width));
  int y = std::clamp(origin.y + ToPixelsY(t->y), work.top, std::max(work.top, work.bottom - height));
  d.rect = RECT{x, y, x + width, y + height};
  ComputeClientSize(d);
  // From here on the dialog is reached through its handle and no longer through the record
  // reference.
  HWND dialog = d.handle;
  for (const ControlTemplate& c : t->controls) {
    WindowRec& w = CreateRecord(WindowKind::Control);
    w.className = ClassOf(c.kind);
    w.proc = ControlProc;
    w.style = WS_CHILD | WS_VISIBLE | c.style;
    w.parent = dialog;
    w.text = c.text;
    w.controlId = c.id;
    w.controlKind = c.kind;
    w.visible = true;
    // No dialog origin is added, so the rectangle is relative to the dialog. Position and size are
    // truncated separately.
    int px = ToPixelsX(c.x), py = ToPixelsY(c.y);
    w.rect = RECT{px, py, px + ToPixelsX(c.cx), py + ToPixelsY(c.cy)};
    ComputeClientSize(w);
  }
  // The backend hears of the dialog only after its controls exist.
  if (backend::Backend* b = BackendOrNull()) b->WindowCreated(dialog);
  HWND firstControl = nullptr;
  if (auto kids = ChildrenOf(dialog); !kids.empty()) firstControl = kids.front();
  // lParam is 0: userData is not passed with the message but already stands in the record. The
  // dialog is shown afterwards, so the procedure can set up the controls first.
  SendMessage(dialog, WM_INITDIALOG, static_cast<WPARAM>(HandleToWord(firstControl)), 0);
  if (IsWindow(dialog)) ShowWindow(dialog, SW_SHOW);
  // The procedure may destroy the dialog while handling either message, hence the repeated
  // IsWindow test; the caller then gets null.
  return IsWindow(dialog) ? dialog : nullptr;
}

LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      // Closing is turned into a click on Cancel and posted, so WM_CLOSE returns before the
      // command is handled. Nothing is destroyed here; that is left to whoever handles IDCANCEL.
      PostMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELONG(HandleToWord(cancel), BN_CLICKED));
      return 0;
    }
    case WM_PAINT:
      return DefWindowProc(hwnd, message, wParam, lParam);
    default:
      return 0;
  }
}

BOOL IsDialogWindow(HWND hwnd) {
  WindowRec* w = Lookup(hwnd);
  return w && w->kind == WindowKind::Dialog;
}

// Converts in place. The window is ignored because the base units come from Metrics() and are the
// same for each dialog.
void MapDialogRect(HWND, RECT* rect) {
  if (!rect) return;
  rect->left = ToPixelsX(rect->left);
  rect->right = ToPixelsX(rect->right);
  rect->top = ToPixelsY(rect->top);
  rect->bottom = ToPixelsY(rect->bottom);
}

// Changes the one control named and does not clear other radio buttons of a group.
void CheckDlgButton(HWND dialog, int id, UINT check) { SendMessage(GetDlgItem(dialog, id), BM_SETCHECK, check, 0); }

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

void SetDlgItemText(HWND dialog, int id, const char* text) { SetWindowText(GetDlgItem(dialog, id), text); }
