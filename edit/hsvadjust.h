// THSVAdj: the "HSV Adjust" dialog. Three bars shift the hue and raise or lower the
// saturation and the value; an 8-bit image follows every movement, a 24-bit one
// "&Exec". "&Updt" makes the current colors the ones a Cancel returns to.
#pragma once
#include <cstdint>

#include "platform/owl/owl.h"

class TValueScrollBar;

class THSVAdj : public TDialog {
 public:
  THSVAdj(TWindowsObject* parent, const char* templateName);

  TCheckBox* SaturationBox = nullptr;
  TCheckBox* ValueBox = nullptr;
  TValueScrollBar* HueBar = nullptr;
  TValueScrollBar* SatBar = nullptr;
  TValueScrollBar* ValBar = nullptr;
  std::int16_t HueDelta = 0;
  std::int16_t SatDelta = 0;
  std::int16_t ValDelta = 0;

  void SetupWindow() override;

  void BarMoved(RTMessage msg);
  void Exec(RTMessage msg);
  void Updt(RTMessage msg);
  void ToggleSaturation(RTMessage msg);
  void ToggleValue(RTMessage msg);

  DECLARE_RESPONSE_TABLE();

 private:
  bool ControlsMissing_ = false;
};
