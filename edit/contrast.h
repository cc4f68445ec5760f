// TContrastEnh: the "Contrast Enhancement" dialog. One bar; the image follows the
// end of every scroll action, 8-bit and 24-bit alike.
#pragma once
#include "platform/owl/owl.h"

class TValueScrollBar;

class TContrastEnh : public TDialog {
 public:
  TContrastEnh(TWindowsObject* parent, const char* templateName);

  TValueScrollBar* ContrastBar = nullptr;

  void SetupWindow() override;
  void ContrastScrolled(RTMessage msg);

  DECLARE_RESPONSE_TABLE();

 private:
  bool ControlsMissing_ = false;
};
