// TWindow: window class, creation, menu, paint and scroller plumbing.
#include "platform/owl/window.h"

#include <algorithm>

#include "platform/owl/application.h"
#include "platform/owl/scroller.h"

// Creates a window from the Attr settings and feeds its paint, size and scroll messages to Paint
// and the optional Scroller. Attr must be filled in before Create, which reads it once; a window
// with a parent starts out as a visible child. The object owns its Scroller, and also its menu
// until a window takes that over.
TWindow::TWindow(TWindowsObject* parent, const char* title) : TWindowsObject(parent) {
  Title = title ? title : "";
  if (parent) Attr.Style = WS_CHILD | WS_VISIBLE;
}

TWindow::~TWindow() {
  delete Scroller;
  Scroller = nullptr;
  // Once the window exists, its menu goes with it.
  if (Attr.Menu && !(HWindow && IsWindow(HWindow) && GetMenu(HWindow) == Attr.Menu)) DestroyMenu(Attr.Menu);
  Attr.Menu = nullptr;
}

const char* TWindow::GetClassName() { return "OWLWindow31"; }

void TWindow::GetWindowClass(WNDCLASS& wc) {
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ObjectWindowProc;
  wc.hInstance = GetApplication() ? GetApplication()->hInstance : nullptr;
  wc.hIcon = nullptr;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = GetClassName();
}

BOOL TWindow::Create() {
  HINSTANCE inst = GetApplication() ? GetApplication()->hInstance : nullptr;
  // A class is registered once per name, so a subclass that changes GetWindowClass needs its own
  // GetClassName too, or it gets the class already registered.
  if (!GetClassInfo(inst, GetClassName(), nullptr)) {
    WNDCLASS wc;
    GetWindowClass(wc);
    if (!RegisterClass(&wc)) return FALSE;
  }
  HWND parent = Parent ? Parent->HWindow : nullptr;
  // CreateWindow uses one parameter for both: the control id of a child window, the menu handle of
  // any other.
  HMENU menuOrId = (Attr.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(Attr.Id)) : Attr.Menu;
  HWND h = CreateWindow(GetClassName(), Title.c_str(), Attr.Style, Attr.X, Attr.Y, Attr.W, Attr.H, parent, menuOrId,
                        inst, this);
  if (!h) return FALSE;
  HWindow = h;
  return TRUE;
}

BOOL TWindow::AssignMenu(const char* menuName) {
  HINSTANCE inst = GetApplication() ? GetApplication()->hInstance : nullptr;
  HMENU menu = LoadMenu(inst, menuName);
  // A failed load leaves the present menu in place.
  if (!menu) return FALSE;
  HMENU old = Attr.Menu;
  Attr.Menu = menu;
  if (HWindow && IsWindow(HWindow)) {
    SetMenu(HWindow, menu);
    DrawMenuBar(HWindow);
  }
  // SetMenu does not destroy the menu it replaces, so the old one is freed here, once the window
  // no longer uses it.
  if (old) DestroyMenu(old);
  return TRUE;
}

void TWindow::Paint(HDC, PAINTSTRUCT&) {}

void TWindow::SetCaption(const char* title) {
  Title = title ? title : "";
  if (HWindow) SetWindowText(HWindow, Title.c_str());
}

void TWindow::WMPaint(RTMessage) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(HWindow, &ps);
  // EndPaint also when Paint lets an exception through.
  struct End {
    HWND h;
    PAINTSTRUCT& ps;
    ~End() { EndPaint(h, &ps); }
  } end{HWindow, ps};
  // Even without a DC, the guard above still pairs BeginPaint with EndPaint.
  if (dc) Paint(dc, ps);
}

void TWindow::WMSize(RTMessage msg) {
  // A minimized window has no useful client area, and measuring it would shrink the page to 1.
  if (Scroller && msg.WParam != SIZE_MINIMIZED) Scroller->SetPageSize();
  DefWndProc(msg);
}

void TWindow::WMHScroll(RTMessage msg) {
  // A zero high word marks the window's own bar, whose thumb position is in the low word; a
  // control's scroll message goes to the default procedure.
  if (Scroller && msg.LP.Hi == 0)
    Scroller->HScroll(msg.WParam, msg.LP.Lo);
  else
    DefWndProc(msg);
}

void TWindow::WMVScroll(RTMessage msg) {
  if (Scroller && msg.LP.Hi == 0)
    Scroller->VScroll(msg.WParam, msg.LP.Lo);
  else
    DefWndProc(msg);
}

RESPONSE_TABLE_BEGIN(TWindow, TWindowsObject)
RESPONSE_ENTRY(WM_FIRST + WM_PAINT, WMPaint)
RESPONSE_ENTRY(WM_FIRST + WM_SIZE, WMSize)
RESPONSE_ENTRY(WM_FIRST + WM_HSCROLL, WMHScroll)
RESPONSE_ENTRY(WM_FIRST + WM_VSCROLL, WMVScroll)
RESPONSE_TABLE_END
