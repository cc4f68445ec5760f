/*
 * Runs two option dialogs from the window's menu commands. RunOptionsDialog creates the dialog and
 * its constructor creates the control objects. SetupWindow then loads the main window's current
 * options into the dialog's own fields, and UpdateControls shows them. Control messages change
 * those fields, and Ok carries them to the main window.
 */
#include "app/webpoptions.h"

#include <new>

#include "app/imagewindow.h"
#include "app/valuescrollbar.h"

TWebpOptions::TWebpOptions(TWindowsObject* parent, const char* templateName) : TDialog(parent, templateName) {
  try {
    QualityBar = new TValueScrollBar(this, IdWebpQuality, IdWebpQualityLabel);
    EffortBar = new TValueScrollBar(this, IdWebpEffort, IdWebpEffortLabel);
    LosslessBox = new TCheckBox(this, IdWebpLossless);
  } catch (const std::bad_alloc&) {
    // Controls created before the failure stay set and the rest stay null, so the flag has to be
    // tested before a control is used.
    ControlsMissing_ = true;
  }
}

void TWebpOptions::SetupWindow() {
  TDialog::SetupWindow();
  if (ControlsMissing_) {
    MainWindow->ReportNoMemory();
    CloseWindow(0);
    return;
  }
  // The values go in by position, so their order must match the fields of WebpOptionValues.
  Copy = {MainWindow->WebpQuality, MainWindow->WebpEffort, MainWindow->WebpLossless};
  UpdateControls();
}

void TWebpOptions::UpdateControls() {
  // Each range is set before its value, so that the value is placed on the right scale.
  QualityBar->SetRange(0, 100);
  QualityBar->SetValue(Copy.WebpQuality);
  EffortBar->SetRange(0, 6);
  EffortBar->SetValue(Copy.WebpEffort);
  LosslessBox->SetCheck(Copy.WebpLossless ? 1 : 0);
}

// A bar's value enters the copy when its scroll action ends.
void TWebpOptions::QualityScrolled(RTMessage) {
  Copy.WebpQuality = static_cast<std::int16_t>(QualityBar->GetPosition());
}
void TWebpOptions::EffortScrolled(RTMessage) { Copy.WebpEffort = static_cast<std::int16_t>(EffortBar->GetPosition()); }

void TWebpOptions::ToggleLossless(RTMessage) {
  // The copy decides, not the box: any nonzero value becomes 0 and 0 becomes 1, then the box is
  // made to follow.
  Copy.WebpLossless = Copy.WebpLossless ? 0 : 1;
  LosslessBox->SetCheck(Copy.WebpLossless);
}

void TWebpOptions::Ok(RTMessage msg) {
  // The options are written before the base Ok, which closes the dialog.
  MainWindow->WebpQuality = Copy.WebpQuality;
  MainWindow->WebpEffort = Copy.WebpEffort;
  MainWindow->WebpLossless = Copy.WebpLossless;
  TDialog::Ok(msg);
}

void TWebpOptions::DefaultSetup(RTMessage) {
  // Only the copy changes here; the main window keeps its options until Ok.
  Copy = DefaultWebpOptions;
  UpdateControls();
}

RESPONSE_TABLE_BEGIN(TWebpOptions, TDialog)
RESPONSE_ENTRY(ID_FIRST + IdWebpQuality, QualityScrolled)
RESPONSE_ENTRY(ID_FIRST + IdWebpEffort, EffortScrolled)
RESPONSE_ENTRY(ID_FIRST + IdWebpLossless, ToggleLossless)
RESPONSE_ENTRY(ID_FIRST + IDOK, Ok)
RESPONSE_ENTRY(ID_FIRST + IdWebpDefaultSetup, DefaultSetup)
RESPONSE_TABLE_END

TTiffOptions::TTiffOptions(TWindowsObject* parent, const char* templateName) : TDialog(parent, templateName) {
  try {
    // A button's index is its Compression value, so this order must match the numbers set by the
    // Choose methods.
    Buttons[0] = new TRadioButton(this, IdTiffNone);
    Buttons[1] = new TRadioButton(this, IdTiffLzw);
    Buttons[2] = new TRadioButton(this, IdTiffDeflate);
  } catch (const std::bad_alloc&) {
    ControlsMissing_ = true;
  }
}

void TTiffOptions::SetupWindow() {
  TDialog::SetupWindow();
  if (ControlsMissing_) {
    MainWindow->ReportNoMemory();
    CloseWindow(0);
    return;
  }
  Compression = MainWindow->TiffCompression;
  UpdateControls();
}

void TTiffOptions::UpdateControls() {
  // With Compression 1 the checks become 0, 1, 0. A value outside 0 to 2 leaves all three buttons
  // clear.
  for (int i = 0; i < 3; ++i) Buttons[i]->SetCheck(Compression == i ? 1 : 0);
}

void TTiffOptions::ChooseNone(RTMessage) {
  Compression = 0;
  UpdateControls();
}
void TTiffOptions::ChooseLzw(RTMessage) {
  Compression = 1;
  UpdateControls();
}
void TTiffOptions::ChooseDeflate(RTMessage) {
  Compression = 2;
  UpdateControls();
}

void TTiffOptions::Ok(RTMessage msg) {
  MainWindow->TiffCompression = Compression;
  TDialog::Ok(msg);
}

void TTiffOptions::DefaultSetup(RTMessage) {
  Compression = 1;
  UpdateControls();
}

RESPONSE_TABLE_BEGIN(TTiffOptions, TDialog)
RESPONSE_ENTRY(ID_FIRST + IdTiffNone, ChooseNone)
RESPONSE_ENTRY(ID_FIRST + IdTiffLzw, ChooseLzw)
RESPONSE_ENTRY(ID_FIRST + IdTiffDeflate, ChooseDeflate)
RESPONSE_ENTRY(ID_FIRST + IDOK, Ok)
RESPONSE_ENTRY(ID_FIRST + IdTiffDefaultSetup, DefaultSetup)
RESPONSE_TABLE_END

namespace {

// Serves any dialog class whose constructor takes a parent and a template name. If the dialog
// object cannot be allocated, the user is told and the options stay as they were.
template <class Dialog>
void RunOptionsDialog(TImageWindow& w, const char* templateName) {
  Dialog* dialog = nullptr;
  try {
    dialog = new Dialog(&w, templateName);
  } catch (const std::bad_alloc&) {
    w.ReportNoMemory();
    return;
  }
  w.GetApplication()->ExecDialog(dialog);
}

}  // namespace

// "&Ok" has written the options back already, so the dialogs' results are not looked at.
void TImageWindow::CMWebpOptions(RTMessage) { RunOptionsDialog<TWebpOptions>(*this, "TWebpOptions"); }
void TImageWindow::CMTiffOptions(RTMessage) { RunOptionsDialog<TTiffOptions>(*this, "TTiffOptions"); }
