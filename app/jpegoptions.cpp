/*
 * Runs the modal dialog that edits nine JPEG options on a working copy. SetupWindow fills Copy
 * from the main window and UpdateControls shows it; each handler then changes Copy and, for
 * buttons and boxes, the display. Ok alone carries Copy back through StoreOptions, so leaving the
 * dialog another way drops the edits. CMJpegOptions creates and runs the dialog, and the response
 * table links control notifications to the handlers.
 */
#include "app/jpegoptions.h"

#include <new>

#include "app/imagewindow.h"
#include "app/valuescrollbar.h"

JpegOptionValues OptionsOf(const TImageWindow& w) {
  // These values are matched to the struct by position, and all nine have the same type, so
  // swapping two would compile and silently mix up options. Keep the order of JpegOptionValues.
  return {w.Quant2Pass,   w.OptimizeEntropy, w.FloydStDithering, w.GrayScaleLoad,  w.GrayScaleSave,
          w.SmoothFactor, w.JpegQuality,     w.NColorsQuant,     w.SamplingFactors};
}

void StoreOptions(const JpegOptionValues& v, TImageWindow& w) {
  w.Quant2Pass = v.Quant2Pass;
  w.OptimizeEntropy = v.OptimizeEntropy;
  w.FloydStDithering = v.FloydStDithering;
  w.GrayScaleLoad = v.GrayScaleLoad;
  w.GrayScaleSave = v.GrayScaleSave;
  w.SmoothFactor = v.SmoothFactor;
  w.JpegQuality = v.JpegQuality;
  w.NColorsQuant = v.NColorsQuant;
  w.SamplingFactors = v.SamplingFactors;
}

namespace {

// Takes the radio buttons too, since TRadioButton converts to TCheckBox.
void ShowCheck(TCheckBox* box, bool on) { box->SetCheck(on ? 1 : 0); }

// Flips an option between 0 and 1 and shows it in its check box.
void Toggle(std::int16_t& option, TCheckBox* box) {
  // Any nonzero value counts as on: a loaded 2 becomes 0, and the next click gives 1.
  option = option ? 0 : 1;
  ShowCheck(box, option != 0);
}

}  // namespace

TJpegOptions::TJpegOptions(TWindowsObject* parent, const char* templateName) : TDialog(parent, templateName) {
  try {
    OnePassButton = new TRadioButton(this, IdOnePass);
    TwoPassButton = new TRadioButton(this, IdTwoPass);
    Sampling2h1vButton = new TRadioButton(this, IdSampling2h1v);
    Sampling2h2vButton = new TRadioButton(this, IdSampling2h2v);
    Sampling1h1vButton = new TRadioButton(this, IdSampling1h1v);
    DitheringBox = new TCheckBox(this, IdDithering);
    EntropyBox = new TCheckBox(this, IdEntropy);
    LoadGrayBox = new TCheckBox(this, IdLoadGray);
    SaveGrayBox = new TCheckBox(this, IdSaveGray);
    QualityBar = new TValueScrollBar(this, IdQuality, IdQualityLabel);
    SmoothBar = new TValueScrollBar(this, IdSmooth, IdSmoothLabel);
    NColorsBar = new TValueScrollBar(this, IdNColors, IdNColorsLabel);
  } catch (const std::bad_alloc&) {
    // An exception leaving the constructor would abandon the dialog, so the failure is only noted
    // here. Pointers not reached yet stay null.
    ControlsMissing_ = true;
  }
}

void TJpegOptions::SetupWindow() {
  TDialog::SetupWindow();
  // This test must come before UpdateControls, which dereferences every control pointer.
  if (ControlsMissing_) {
    MainWindow->ReportNoMemory();
    CloseWindow(0);
    return;
  }
  Copy = OptionsOf(*MainWindow);
  UpdateControls();
}

void TJpegOptions::UpdateControls() {
  ShowCheck(OnePassButton, Copy.Quant2Pass == 0);
  ShowCheck(TwoPassButton, Copy.Quant2Pass != 0);
  // Any other sampling value (from the settings file) shows neither button checked.
  ShowSampling();
  ShowCheck(DitheringBox, Copy.FloydStDithering != 0);
  ShowCheck(EntropyBox, Copy.OptimizeEntropy != 0);
  ShowCheck(LoadGrayBox, Copy.GrayScaleLoad != 0);
  ShowCheck(SaveGrayBox, Copy.GrayScaleSave != 0);
  // The bars clamp to their ranges; the copy keeps the value until a bar is moved.
  QualityBar->SetRange(20, 95);
  // Nothing here writes to Copy: a loaded quality of 10 lies below the bar's 20, yet Ok without a
  // scroll stores 10 again.
  QualityBar->SetValue(Copy.JpegQuality);
  SmoothBar->SetRange(0, 100);
  SmoothBar->SetValue(Copy.SmoothFactor);
  NColorsBar->SetRange(8, 256);
  NColorsBar->SetValue(Copy.NColorsQuant);
}

void TJpegOptions::OnePass(RTMessage) {
  Copy.Quant2Pass = 0;
  // Both buttons are set explicitly, so the pair follows Copy.
  ShowCheck(OnePassButton, true);
  ShowCheck(TwoPassButton, false);
}

void TJpegOptions::TwoPass(RTMessage) {
  Copy.Quant2Pass = 1;
  ShowCheck(OnePassButton, false);
  ShowCheck(TwoPassButton, true);
}

void TJpegOptions::ShowSampling() {
  // The option's value is the control id itself, compared directly here. Renumbering these ids
  // would change the meaning of values already stored.
  ShowCheck(Sampling2h2vButton, Copy.SamplingFactors == IdSampling2h2v);
  ShowCheck(Sampling2h1vButton, Copy.SamplingFactors == IdSampling2h1v);
  ShowCheck(Sampling1h1vButton, Copy.SamplingFactors == IdSampling1h1v);
}

void TJpegOptions::Sampling2h1v(RTMessage) {
  Copy.SamplingFactors = IdSampling2h1v;
  ShowSampling();
}

void TJpegOptions::Sampling2h2v(RTMessage) {
  Copy.SamplingFactors = IdSampling2h2v;
  ShowSampling();
}

void TJpegOptions::Sampling1h1v(RTMessage) {
  Copy.SamplingFactors = IdSampling1h1v;
  ShowSampling();
}

void TJpegOptions::ToggleDithering(RTMessage) { Toggle(Copy.FloydStDithering, DitheringBox); }
void TJpegOptions::ToggleEntropy(RTMessage) { Toggle(Copy.OptimizeEntropy, EntropyBox); }
void TJpegOptions::ToggleLoadGray(RTMessage) { Toggle(Copy.GrayScaleLoad, LoadGrayBox); }
void TJpegOptions::ToggleSaveGray(RTMessage) { Toggle(Copy.GrayScaleSave, SaveGrayBox); }

// A bar's value enters the copy when its scroll action ends.
void TJpegOptions::QualityScrolled(RTMessage) {
  // The narrowing is harmless, as the largest bar limit is 256.
  Copy.JpegQuality = static_cast<std::int16_t>(QualityBar->GetPosition());
}
void TJpegOptions::SmoothScrolled(RTMessage) {
  Copy.SmoothFactor = static_cast<std::int16_t>(SmoothBar->GetPosition());
}
void TJpegOptions::NColorsScrolled(RTMessage) {
  Copy.NColorsQuant = static_cast<std::int16_t>(NColorsBar->GetPosition());
}

void TJpegOptions::Ok(RTMessage msg) {
  // Stored before the base class ends the dialog. This changes only the window's fields; no
  // settings file is written here.
  StoreOptions(Copy, *MainWindow);
  TDialog::Ok(msg);
}

void TJpegOptions::DefaultSetup(RTMessage) {
  // Replaces all nine values, including edits just made, but only in Copy; the window keeps its
  // options until Ok.
  Copy = DefaultJpegOptions;
  UpdateControls();
}

// A handler runs only through its row here, so a new control needs one as well.
RESPONSE_TABLE_BEGIN(TJpegOptions, TDialog)
RESPONSE_ENTRY(ID_FIRST + IdOnePass, OnePass)
RESPONSE_ENTRY(ID_FIRST + IdTwoPass, TwoPass)
RESPONSE_ENTRY(ID_FIRST + IdSampling2h1v, Sampling2h1v)
RESPONSE_ENTRY(ID_FIRST + IdSampling2h2v, Sampling2h2v)
RESPONSE_ENTRY(ID_FIRST + IdSampling1h1v, Sampling1h1v)
RESPONSE_ENTRY(ID_FIRST + IdDithering, ToggleDithering)
RESPONSE_ENTRY(ID_FIRST + IdEntropy, ToggleEntropy)
RESPONSE_ENTRY(ID_FIRST + IdLoadGray, ToggleLoadGray)
RESPONSE_ENTRY(ID_FIRST + IdSaveGray, ToggleSaveGray)
RESPONSE_ENTRY(ID_FIRST + IdQuality, QualityScrolled)
RESPONSE_ENTRY(ID_FIRST + IdSmooth, SmoothScrolled)
RESPONSE_ENTRY(ID_FIRST + IdNColors, NColorsScrolled)
RESPONSE_ENTRY(ID_FIRST + IDOK, Ok)
RESPONSE_ENTRY(ID_FIRST + IdDefaultSetup, DefaultSetup)
RESPONSE_TABLE_END

// The "&JPEG Options" command. "&Ok" has written the options back already, so the
// dialog's result is not looked at.
void TImageWindow::CMJpegOptions(RTMessage) {
  TJpegOptions* dialog = nullptr;
  try {
    dialog = new TJpegOptions(this, "TJpegOptions");
  } catch (const std::bad_alloc&) {
    // Reached when the dialog object itself cannot be allocated; a failed control is reported
    // later, by SetupWindow.
    ReportNoMemory();
    return;
  }
  GetApplication()->ExecDialog(dialog);
}
