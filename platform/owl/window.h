// TWindow: an overlapped or child window with a menu, a scroller and a Paint virtual.
#pragma once
#include <string>

#include "platform/owl/object.h"

class TScroller;

struct TWindowAttr {
  DWORD Style = WS_OVERLAPPEDWINDOW;
  int X = CW_USEDEFAULT, Y = 0, W = CW_USEDEFAULT, H = 0;
  HMENU Menu = nullptr;
  int Id = 0;
};

class TWindow : public TWindowsObject {
 public:
  TWindow(TWindowsObject* parent, const char* title);
  ~TWindow() override;

  TWindowAttr Attr;
  TScroller* Scroller = nullptr;

  BOOL Create() override;
  // Loads the named menu; replaces the bar at once while the window exists.
  BOOL AssignMenu(const char* menuName);
  virtual const char* GetClassName();
  virtual void GetWindowClass(WNDCLASS& wc);
  virtual void Paint(HDC hdc, PAINTSTRUCT& ps);
  void SetCaption(const char* title);

  void WMPaint(RTMessage msg);
  void WMSize(RTMessage msg);
  void WMHScroll(RTMessage msg);
  void WMVScroll(RTMessage msg);

  DECLARE_RESPONSE_TABLE();
};
