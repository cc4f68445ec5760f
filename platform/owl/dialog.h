// TDialog: a dialog box made from a template, with control objects bound by id.
#pragma once
#include <string>

#include "platform/owl/object.h"

class TDialog : public TWindowsObject {
 public:
  TDialog(TWindowsObject* parent, const char* templateName);
  ~TDialog() override;

  std::string TemplateName;
  BOOL IsModal = FALSE;

  BOOL Create() override;  // modeless
  virtual int Execute();   // modal: returns the result given to CloseWindow
  void CloseWindow(int result);
  void CloseWindow() override { CloseWindow(IDCANCEL); }
  void Destroy() override;
  virtual void Ok(RTMessage msg);      // closes with IDOK (1) when CanClose agrees
  virtual void Cancel(RTMessage msg);  // closes with IDCANCEL (2)
  void DefWndProc(RTMessage msg) override;
  // IDOK and IDCANCEL without a control (Enter or Escape in a dialog that has no
  // such button) go to the dialog's responses for those ids, as the buttons' would.
  void DefCommandProc(RTMessage msg) override;
  void SetupWindow() override;

  void WMInitDialog(RTMessage msg);
  void WMClose(RTMessage msg);
  bool Ended() const { return Ended_; }
  int Result() const { return Result_; }

  DECLARE_RESPONSE_TABLE();

 private:
  bool Ended_ = false;
  int Result_ = 0;
};
