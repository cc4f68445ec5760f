// TColorBal: the "Color Balance" dialog. Three bars add to red, green and blue; an
// 8-bit image follows the end of every scroll action, a 24-bit one "&Exec".
#pragma once
#include "platform/owl/owl.h"

class TValueScrollBar;

class TColorBal : public TDialog {
 public:
  TColorBal(TWindowsObject* parent, const char* templateName);

  TValueScrollBar* RedBar = nullptr;
  TValueScrollBar* GreenBar = nullptr;
  TValueScrollBar* BlueBar = nullptr;

  void SetupWindow() override;
  // The three positions applied to the image (red, green, blue).
  virtual void ApplyBalance();

  void RedScrolled(RTMessage msg);
  void GreenScrolled(RTMessage msg);
  void BlueScrolled(RTMessage msg);
  void Exec(RTMessage msg);

  DECLARE_RESPONSE_TABLE();

 private:
  bool ControlsMissing_ = false;
};
