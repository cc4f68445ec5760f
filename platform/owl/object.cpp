// TWindowsObject: response-table dispatch and the default responses.
#include "platform/owl/object.h"

#include <algorithm>

#include "platform/owl/application.h"

// Links C++ objects to windows through a pointer kept in each window's user data, and routes
// messages to member functions. ObjectWindowProc finds the object, HandleMessage turns the message
// into a key, and DispatchByKey looks it up from the most derived table down to the base switch;
// what finds no handler goes to the Def procedures. Parents own their children: the constructor
// registers a child and the destructor deletes those still listed.
TWindowsObject::TWindowsObject(TWindowsObject* parent) : Parent(parent) {
  if (Parent) Parent->AddChild(this);
}

TWindowsObject::~TWindowsObject() {
  // Children are owned by their parent object.
  std::vector<TWindowsObject*> children;
  // The list is emptied first and each child's Parent cleared, so a child's destructor does not
  // call back into RemoveChild while the loop runs.
  children.swap(ChildList);
  for (TWindowsObject* c : children) {
    c->Parent = nullptr;
    delete c;
  }
  if (Parent) Parent->RemoveChild(this);
  if (HWindow) {
    HWND h = HWindow;
    Detach();
    // Detach has cleared this object's pointer, so the messages of destruction no longer reach a
    // half-destroyed object. A pointer still set belongs to another object, and the window is left
    // to it.
    if (IsWindow(h) && !GetWindowUserData(h)) DestroyWindow(h);
  }
}

void TWindowsObject::AddChild(TWindowsObject* child) { ChildList.push_back(child); }

void TWindowsObject::RemoveChild(TWindowsObject* child) {
  ChildList.erase(std::remove(ChildList.begin(), ChildList.end(), child), ChildList.end());
}

TApplication* TWindowsObject::GetApplication() const { return GetApplicationObject(); }

// Walks a copy of the list, since Create and SetupWindow are virtual and may add or remove
// children. A child that already has a window is skipped, and one whose Create fails gets no
// SetupWindow.
void TWindowsObject::SetupWindow() {
  // Controls made with the window (a dialog's, bound by id) join it now.
  for (TWindowsObject* c : std::vector<TWindowsObject*>(ChildList))
    if (!c->HWindow && c->Create()) c->SetupWindow();
}

BOOL TWindowsObject::CanClose() { return TRUE; }

void TWindowsObject::CloseWindow() {
  TApplication* app = GetApplication();
  if (app && app->MainWindow == this) {
    if (app->CanClose()) ShutDownWindow();
  } else if (CanClose()) {
    ShutDownWindow();
  }
}

void TWindowsObject::ShutDownWindow() { Destroy(); }

void TWindowsObject::Destroy() {
  if (HWindow && IsWindow(HWindow)) DestroyWindow(HWindow);
  HWindow = nullptr;
}

void TWindowsObject::DefWndProc(RTMessage msg) {
  msg.Result = DefaultProc(msg.Receiver, msg.Message, msg.WParam, msg.LParam);
}

void TWindowsObject::DefCommandProc(RTMessage msg) { DefWndProc(msg); }

void TWindowsObject::DefChildProc(RTMessage msg) { DefWndProc(msg); }

void TWindowsObject::Attach(HWND hwnd) {
  HWindow = hwnd;
  SetWindowUserData(hwnd, this);
}

void TWindowsObject::Detach() {
  // The pointer is cleared only if it is still this object's, so a later binding by another object
  // survives.
  if (HWindow && GetWindowUserData(HWindow) == this) SetWindowUserData(HWindow, nullptr);
  HWindow = nullptr;
}

TWindowsObject* TWindowsObject::FromHandle(HWND hwnd) {
  return hwnd ? static_cast<TWindowsObject*>(GetWindowUserData(hwnd)) : nullptr;
}

bool TWindowsObject::DispatchByKey(UINT key, RTMessage msg) {
  switch (key) {
    case WM_FIRST + WM_CLOSE:
      WMClose(msg);
      return true;
    case WM_FIRST + WM_DESTROY:
      WMDestroy(msg);
      return true;
    case CM_FIRST + CM_EXIT:
      CMExit(msg);
      return true;
    default:
      return false;
  }
}

void TWindowsObject::WMClose(RTMessage) { CloseWindow(); }

void TWindowsObject::WMDestroy(RTMessage msg) {
  TApplication* app = GetApplication();
  // Only the main window's destruction ends the message loop; other windows just go away.
  if (app && app->MainWindow == this) PostQuitMessage(0);
  DefWndProc(msg);
}

void TWindowsObject::CMExit(RTMessage msg) {
  TApplication* app = GetApplication();
  if (app && app->MainWindow == this)
    CloseWindow();
  else
    DefCommandProc(msg);
}

LRESULT TWindowsObject::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  TMessage msg;
  msg.Receiver = HWindow;
  msg.Message = message;
  msg.WParam = wParam;
  msg.LParam = lParam;
  msg.LP.Lo = LOWORD(lParam);
  msg.LP.Hi = HIWORD(lParam);
  switch (message) {
    case WM_COMMAND: {
      // WM_COMMAND is packed the 16-bit way: id in wParam, control handle in the low word of
      // lParam, notification code in the high word.
      HWND control = WordToHandle(LOWORD(lParam));
      if (lParam == 0 || !IsWindow(control)) {
        // A menu command (or a key standing for one).
        if (!DispatchByKey(CM_FIRST + wParam, msg)) DefCommandProc(msg);
        break;
      }
      // A control's notification: first the control object, then its parent's
      // response for the control's id.
      if (TWindowsObject* child = FromHandle(control); child && child->Parent == this) {
        // The child gets a copy with itself as receiver, so msg stays unchanged for the parent if
        // the child has no handler.
        TMessage cm = msg;
        cm.Receiver = control;
        if (child->DispatchByKey(NF_FIRST + HIWORD(lParam), cm)) {
          msg.Result = cm.Result;
          break;
        }
      }
      // Control id 101 looks up key 0x8065.
      if (!DispatchByKey(ID_FIRST + wParam, msg)) DefChildProc(msg);
      break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      HWND control = WordToHandle(HIWORD(lParam));
      // A zero high word means the window's own scroll bar rather than a control.
      if (HIWORD(lParam) == 0 || !IsWindow(control)) {
        if (!DispatchByKey(WM_FIRST + message, msg)) DefWndProc(msg);
        break;
      }
      if (TWindowsObject* child = FromHandle(control); child && child->Parent == this) {
        TMessage cm = msg;
        cm.Receiver = control;
        if (child->DispatchByKey(NF_FIRST + wParam, cm)) {
          msg.Result = cm.Result;
          break;
        }
      }
      // Scroll messages carry no control id, so it is asked of the control.
      if (!DispatchByKey(ID_FIRST + static_cast<UINT>(GetDlgCtrlID(control)), msg)) DefChildProc(msg);
      break;
    }
    default:
      if (!DispatchByKey(WM_FIRST + message, msg)) DefWndProc(msg);
      break;
  }
  return msg.Result;
}

LRESULT ObjectWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TWindowsObject* obj = TWindowsObject::FromHandle(hwnd);
  if (!obj)
    return IsDialogWindow(hwnd) ? DefDlgProc(hwnd, message, wParam, lParam)
                                : DefWindowProc(hwnd, message, wParam, lParam);
  // Messages arrive while the window is still being created, before Create has stored the handle
  // that handlers rely on.
  if (!obj->HWindow) obj->HWindow = hwnd;
  if (message == WM_CREATE || message == WM_INITDIALOG) {
    obj->SetupWindow();
    return message == WM_INITDIALOG ? TRUE : 0;
  }
  LRESULT r = obj->HandleMessage(message, wParam, lParam);
  // Compare first, touch obj after: a handler may have deleted the object, whose destructor
  // detaches it from the window.
  if (message == WM_DESTROY && TWindowsObject::FromHandle(hwnd) == obj) obj->Detach();
  return r;
}
