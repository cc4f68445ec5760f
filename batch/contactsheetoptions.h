// TContactSheetOptions: the "Contact Sheet Options" dialog, which sets the number of
// columns of a contact sheet. It works on a copy and writes it back only on "&Ok".
#pragma once
#include <cstdint>

#include "platform/owl/owl.h"
#include "resources/contactsheetoptionsids.h"

class TValueScrollBar;

class TContactSheetOptions : public TDialog {
 public:
  explicit TContactSheetOptions(TWindowsObject* parent);

  TValueScrollBar* ColumnsBar = nullptr;
  std::int16_t ContactColumns = 0;  // the working copy

  void SetupWindow() override;
  void Ok(RTMessage msg) override;

  DECLARE_RESPONSE_TABLE();

 private:
  bool ControlsMissing_ = false;
};
