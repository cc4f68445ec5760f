/*
 * Lets the user edit the main window's slideshow settings in a modal dialog. The constructor makes
 * the controls, SetupWindow fills them and the working copy from MainWindow, and the button
 * handlers change the copy and the controls together. Ok hands the copy back, and later slideshows
 * read it from the main window.
 */
#include "batch/slideshowoptions.h"

#include <new>

#include "app/imagewindow.h"
#include "app/valuescrollbar.h"
#include "batch/batch.h"

TSlideShowOptions::TSlideShowOptions(TWindowsObject* parent) : TDialog(parent, "TSlideShowOptions") {
  try {
    ManualButton = new TRadioButton(this, IdManual);
    AutomaticButton = new TRadioButton(this, IdAutomatic);
    CycleBox = new TCheckBox(this, IdCycle);
    DelayBar = new TValueScrollBar(this, IdDelay, IdDelayLabel);
  } catch (const std::bad_alloc&) {
    // Controls after the failed one stay null, so SetupWindow tests this flag before it touches
    // any of them.
    ControlsMissing_ = true;
  }
}

void TSlideShowOptions::SetupWindow() {
  TDialog::SetupWindow();
  if (ControlsMissing_) {
    MainWindow->ReportNoMemory();
    CloseWindow(0);
    return;
  }
  AutoSlideshow = MainWindow->AutoSlideshow;
  DelaySlideshow = MainWindow->DelaySlideshow;
  CycleSlideshow = MainWindow->CycleSlideshow;
  ManualButton->SetCheck(AutoSlideshow == 0 ? 1 : 0);
  AutomaticButton->SetCheck(AutoSlideshow != 0 ? 1 : 0);
  CycleBox->SetCheck(CycleSlideshow != 0 ? 1 : 0);
  DelayBar->SetRange(0, MaxSlideshowDelay);
  DelayBar->SetValue(DelaySlideshow);
  // Read back, not copied from DelaySlideshow: if a stored 500 shows as 60 on a bar ending there,
  // Ok compares 60 with 60 and keeps 500.
  ShownDelay_ = DelayBar->GetPosition();
}

void TSlideShowOptions::SetManual(RTMessage) {
  // SlideshowDropped turns 0 into ManualAdvance = 1.
  AutoSlideshow = 0;
  ManualButton->Check();
  AutomaticButton->Uncheck();
}

void TSlideShowOptions::SetAutomatic(RTMessage) {
  AutoSlideshow = 1;
  ManualButton->Uncheck();
  AutomaticButton->Check();
}

void TSlideShowOptions::ToggleCycle(RTMessage) {
  // Flag and box flip separately; they agree because SetupWindow set both from one value.
  CycleSlideshow = CycleSlideshow ? 0 : 1;
  CycleBox->Toggle();
}

void TSlideShowOptions::Ok(RTMessage msg) {
  // A delay beyond the bar's range (from the settings file) shows at the bar's end,
  // and stays what it is unless the bar is moved.
  if (DelayBar->GetPosition() != ShownDelay_) DelaySlideshow = static_cast<std::int16_t>(DelayBar->GetPosition());
  MainWindow->AutoSlideshow = AutoSlideshow;
  MainWindow->DelaySlideshow = DelaySlideshow;
  MainWindow->CycleSlideshow = CycleSlideshow;
  TDialog::Ok(msg);
}

RESPONSE_TABLE_BEGIN(TSlideShowOptions, TDialog)
RESPONSE_ENTRY(ID_FIRST + IdManual, SetManual)
RESPONSE_ENTRY(ID_FIRST + IdAutomatic, SetAutomatic)
RESPONSE_ENTRY(ID_FIRST + IdCycle, ToggleCycle)
RESPONSE_ENTRY(ID_FIRST + IDOK, Ok)
RESPONSE_TABLE_END

// "&Slideshow Options": "&Ok" has written the options back already, so the result
// is not looked at.
void TImageWindow::CMSlideshowOptions(RTMessage) {
  TSlideShowOptions* dialog = nullptr;
  // Catches only a failed allocation of the dialog itself; the constructor handles its controls'
  // failures.
  try {
    dialog = new TSlideShowOptions(this);
  } catch (const std::bad_alloc&) {
    ReportNoMemory();
    return;
  }
  GetApplication()->ExecDialog(dialog);
}
