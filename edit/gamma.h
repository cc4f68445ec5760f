// TGamma: the "Gamma Correction" dialog. Three bars set the gamma of red, green and
// blue; with "&Lock RGB" they move together and the image follows every scroll
// action, without it an 8-bit image follows and a 24-bit one waits for "&Exec".
#pragma once
#include "platform/owl/owl.h"

class TValueScrollBar;

// The tables of the last 24-bit gamma application, one per channel.
extern WORD GammaTableR[256];
extern WORD GammaTableG[256];
extern WORD GammaTableB[256];

class TGamma : public TDialog {
 public:
  TGamma(TWindowsObject* parent, const char* templateName);

  TValueScrollBar* RedBar = nullptr;
  TValueScrollBar* GreenBar = nullptr;
  TValueScrollBar* BlueBar = nullptr;
  TCheckBox* LockBox = nullptr;

  void SetupWindow() override;
  virtual void SetAllBars(int pos);
  // The three positions applied to the image (red, green, blue).
  virtual void ApplyGamma();
  virtual void BarChanged(int pos);

  void RedScrolled(RTMessage msg);
  void GreenScrolled(RTMessage msg);
  void BlueScrolled(RTMessage msg);
  void Exec(RTMessage msg);
  void ToggleLock(RTMessage msg);

  DECLARE_RESPONSE_TABLE();

 private:
  bool ControlsMissing_ = false;
};
