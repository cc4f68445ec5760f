// TWindowsObject: the base of every window, dialog and control object, with its
// response table (message, command or control id to member function).
#pragma once
#include <vector>

#include "platform/win/win.h"

// Response keys: a window message m as WM_FIRST + m, a control's notification to its
// parent as ID_FIRST + id, a notification to the control itself as NF_FIRST + code,
// a menu command as CM_FIRST + id.
constexpr UINT WM_FIRST = 0x0000;
constexpr UINT ID_FIRST = 0x8000;
constexpr UINT NF_FIRST = 0x9000;
constexpr UINT CM_FIRST = 0xA000;

constexpr UINT CM_EXIT = 24340;

struct TMessage {
  HWND Receiver = nullptr;
  UINT Message = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  struct {
    WORD Lo = 0, Hi = 0;
  } LP;
  LRESULT Result = 0;
};
using RTMessage = TMessage&;

template <class T>
struct TResponseEntry {
  UINT Key;
  void (T::*Handler)(RTMessage);
};

// A class's response table: declared in the class, defined with the three macros.
#define DECLARE_RESPONSE_TABLE() \
 protected:                      \
  bool DispatchByKey(UINT key, RTMessage msg) override

#define RESPONSE_TABLE_BEGIN(cls, base)              \
  bool cls::DispatchByKey(UINT key, RTMessage msg) { \
    using Self_ = cls;                               \
    using Base_ = base;                              \
    static const TResponseEntry<cls> entries_[] = {
#define RESPONSE_ENTRY(key, fn) {(key), &Self_::fn},
#define RESPONSE_TABLE_END               \
  }                                      \
  ;                                      \
  for (const auto& e : entries_)         \
    if (e.Key == key) {                  \
      (this->*e.Handler)(msg);           \
      return true;                       \
    }                                    \
  return Base_::DispatchByKey(key, msg); \
  }

class TApplication;

class TWindowsObject {
 public:
  explicit TWindowsObject(TWindowsObject* parent);
  virtual ~TWindowsObject();
  TWindowsObject(const TWindowsObject&) = delete;
  TWindowsObject& operator=(const TWindowsObject&) = delete;

  HWND HWindow = nullptr;
  TWindowsObject* Parent = nullptr;
  std::string Title;

  // Creates the interface element; SetupWindow runs once it exists.
  virtual BOOL Create() = 0;
  virtual void SetupWindow();
  virtual BOOL CanClose();
  // Closes the window subject to CanClose (the main window ends the program).
  virtual void CloseWindow();
  virtual void ShutDownWindow();
  virtual void Destroy();
  virtual void DefWndProc(RTMessage msg);
  virtual void DefCommandProc(RTMessage msg);
  virtual void DefChildProc(RTMessage msg);

  // The window procedure's work: routes a message through the response table.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  static TWindowsObject* FromHandle(HWND hwnd);
  // Binds the object to its window; the window procedure then reaches it.
  void Attach(HWND hwnd);
  void Detach();
  int GetId() const { return Id; }
  TApplication* GetApplication() const;
  const std::vector<TWindowsObject*>& Children() const { return ChildList; }

  // Default responses.
  void WMClose(RTMessage msg);
  void WMDestroy(RTMessage msg);
  void CMExit(RTMessage msg);

 protected:
  virtual bool DispatchByKey(UINT key, RTMessage msg);
  void AddChild(TWindowsObject* child);
  void RemoveChild(TWindowsObject* child);
  int Id = 0;  // control id of a child bound by id
  WNDPROC DefaultProc = DefWindowProc;

 private:
  std::vector<TWindowsObject*> ChildList;
};

// The window procedure shared by every object-bound window.
LRESULT ObjectWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
