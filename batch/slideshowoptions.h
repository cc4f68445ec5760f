// TSlideShowOptions: the "Slideshow Options" dialog. It works on a copy of the three
// slideshow options and writes them back to the main window only on "&Ok".
#pragma once
#include <cstdint>

#include "platform/owl/owl.h"
#include "resources/slideshowoptionsids.h"

class TValueScrollBar;

class TSlideShowOptions : public TDialog {
 public:
  explicit TSlideShowOptions(TWindowsObject* parent);

  TRadioButton* ManualButton = nullptr;
  TRadioButton* AutomaticButton = nullptr;
  TCheckBox* CycleBox = nullptr;
  TValueScrollBar* DelayBar = nullptr;

  // The working copy.
  std::int16_t AutoSlideshow = 0;
  std::int16_t DelaySlideshow = 0;
  std::int16_t CycleSlideshow = 0;

  void SetupWindow() override;
  void SetManual(RTMessage msg);
  void SetAutomatic(RTMessage msg);
  void ToggleCycle(RTMessage msg);
  void Ok(RTMessage msg) override;

  DECLARE_RESPONSE_TABLE();

 private:
  bool ControlsMissing_ = false;
  int ShownDelay_ = 0;  // the bar's position when the dialog opened
};
