// Control objects bound to the controls of a dialog template by id.
#pragma once
#include <string>

#include "platform/owl/object.h"

class TControl : public TWindowsObject {
 public:
  TControl(TWindowsObject* parent, int resourceId);
  BOOL Create() override;  // binds to the dialog's control of that id
};

class TStatic : public TControl {
 public:
  TStatic(TWindowsObject* parent, int resourceId, int textLength);
  void SetText(const char* text);
  std::string GetText() const;
  int TextLength;
};

class TButton : public TControl {
 public:
  TButton(TWindowsObject* parent, int resourceId) : TControl(parent, resourceId) {}
};

class TCheckBox : public TButton {
 public:
  TCheckBox(TWindowsObject* parent, int resourceId) : TButton(parent, resourceId) {}
  void Check() { SetCheck(1); }
  void Uncheck() { SetCheck(0); }
  void Toggle() { SetCheck(GetCheck() ? 0 : 1); }
  UINT GetCheck() const;
  void SetCheck(UINT state);
};

class TRadioButton : public TCheckBox {
 public:
  TRadioButton(TWindowsObject* parent, int resourceId) : TCheckBox(parent, resourceId) {}
};

class TGroupBox : public TControl {
 public:
  TGroupBox(TWindowsObject* parent, int resourceId) : TControl(parent, resourceId) {}
};

class TEdit : public TStatic {
 public:
  TEdit(TWindowsObject* parent, int resourceId, int textLength);  // at most textLength - 1 characters
  void SetupWindow() override;
  BOOL IsModified() const;
  void ClearModify();
};

// A scroll bar control. It does not move by itself: each scroll code sets the
// position here (line step 1, page step 10).
class TScrollBar : public TControl {
 public:
  TScrollBar(TWindowsObject* parent, int resourceId) : TControl(parent, resourceId) {}
  int LineMagnitude = 1;
  int PageMagnitude = 10;
  void SetRange(int minPos, int maxPos);
  void GetRange(int& minPos, int& maxPos) const;
  int GetPosition() const;
  void SetPosition(int pos);  // clamped to the range
  int DeltaPos(int delta);

  virtual void SBLineUp(RTMessage msg);
  virtual void SBLineDown(RTMessage msg);
  virtual void SBPageUp(RTMessage msg);
  virtual void SBPageDown(RTMessage msg);
  virtual void SBThumbPosition(RTMessage msg);
  virtual void SBThumbTrack(RTMessage msg);
  virtual void SBTop(RTMessage msg);
  virtual void SBBottom(RTMessage msg);

  DECLARE_RESPONSE_TABLE();
};
