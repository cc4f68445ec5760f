// TJpegOptions: the "Jpeg Options" dialog. It works on a copy of the nine JPEG
// options and writes them back to the main window only on "&Ok".
#pragma once

class TImageWindow;
#include <cstdint>

#include "platform/owl/owl.h"
#include "resources/jpegoptionsids.h"

class TValueScrollBar;

// The nine options the dialog edits, in the order of its working copy.
struct JpegOptionValues {
  std::int16_t Quant2Pass;
  std::int16_t OptimizeEntropy;
  std::int16_t FloydStDithering;
  std::int16_t GrayScaleLoad;
  std::int16_t GrayScaleSave;
  std::int16_t SmoothFactor;
  std::int16_t JpegQuality;
  std::int16_t NColorsQuant;
  std::int16_t SamplingFactors;
};

// What "&Default Setup" loads: the program's defaults for these options.
constexpr JpegOptionValues DefaultJpegOptions{1, 1, 1, 0, 0, 0, 75, 256, 155};

// The nine options of the main window, and back.
JpegOptionValues OptionsOf(const TImageWindow& w);
void StoreOptions(const JpegOptionValues& v, TImageWindow& w);

class TJpegOptions : public TDialog {
 public:
  TJpegOptions(TWindowsObject* parent, const char* templateName);

  TRadioButton* OnePassButton = nullptr;
  TRadioButton* TwoPassButton = nullptr;
  TRadioButton* Sampling2h1vButton = nullptr;
  TRadioButton* Sampling2h2vButton = nullptr;
  TRadioButton* Sampling1h1vButton = nullptr;
  TCheckBox* DitheringBox = nullptr;
  TCheckBox* EntropyBox = nullptr;
  TCheckBox* LoadGrayBox = nullptr;
  TCheckBox* SaveGrayBox = nullptr;
  TValueScrollBar* QualityBar = nullptr;
  TValueScrollBar* SmoothBar = nullptr;
  TValueScrollBar* NColorsBar = nullptr;

  JpegOptionValues Copy{};

  void SetupWindow() override;
  // Sets every control from the working copy.
  virtual void UpdateControls();
  void ShowSampling();  // the sampling buttons from the copy

  void OnePass(RTMessage msg);
  void TwoPass(RTMessage msg);
  void Sampling2h1v(RTMessage msg);
  void Sampling2h2v(RTMessage msg);
  void Sampling1h1v(RTMessage msg);
  void ToggleDithering(RTMessage msg);
  void ToggleEntropy(RTMessage msg);
  void ToggleLoadGray(RTMessage msg);
  void ToggleSaveGray(RTMessage msg);
  void QualityScrolled(RTMessage msg);
  void SmoothScrolled(RTMessage msg);
  void NColorsScrolled(RTMessage msg);
  void Ok(RTMessage msg) override;
  void DefaultSetup(RTMessage msg);

  DECLARE_RESPONSE_TABLE();

 private:
  bool ControlsMissing_ = false;
};
