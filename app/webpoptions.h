// TWebpOptions and TTiffOptions: the "WebP Options" and "TIFF Options" dialogs. Each
// works on a copy of its options and writes them back to the main window only on
// "&Ok".
#pragma once
#include <cstdint>

#include "platform/owl/owl.h"
#include "resources/tiffoptionsids.h"
#include "resources/webpoptionsids.h"

class TValueScrollBar;

struct WebpOptionValues {
  std::int16_t WebpQuality;
  std::int16_t WebpEffort;
  std::int16_t WebpLossless;
};
// What "&Default Setup" loads.
constexpr WebpOptionValues DefaultWebpOptions{80, 4, 0};

class TWebpOptions : public TDialog {
 public:
  TWebpOptions(TWindowsObject* parent, const char* templateName);

  TValueScrollBar* QualityBar = nullptr;
  TValueScrollBar* EffortBar = nullptr;
  TCheckBox* LosslessBox = nullptr;
  WebpOptionValues Copy{};

  void SetupWindow() override;
  void UpdateControls();
  void QualityScrolled(RTMessage msg);
  void EffortScrolled(RTMessage msg);
  void ToggleLossless(RTMessage msg);
  void Ok(RTMessage msg) override;
  void DefaultSetup(RTMessage msg);

  DECLARE_RESPONSE_TABLE();

 private:
  bool ControlsMissing_ = false;
};

class TTiffOptions : public TDialog {
 public:
  TTiffOptions(TWindowsObject* parent, const char* templateName);

  TRadioButton* Buttons[3] = {};  // none, LZW, Deflate
  std::int16_t Compression = 1;

  void SetupWindow() override;
  void UpdateControls();
  void ChooseNone(RTMessage msg);
  void ChooseLzw(RTMessage msg);
  void ChooseDeflate(RTMessage msg);
  void Ok(RTMessage msg) override;
  void DefaultSetup(RTMessage msg);

  DECLARE_RESPONSE_TABLE();

 private:
  bool ControlsMissing_ = false;
};
