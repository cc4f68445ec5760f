// HSV adjustment: the operation, the dialog and the command.
#include "edit/hsvadjust.h"

#include <new>

#include "app/valuescrollbar.h"
#include "edit/colorcommand.h"
#include "edit/colorranges.h"
#include "resources/hsvadjustids.h"

// Shifts hue, saturation and value by the amounts of three bars. The bars send WM_HSVBARMOVED to
// BarMoved, which stores their positions in the three deltas and, for an 8-bit picture, passes
// them to AdjustHSV at once; Exec passes the stored deltas for either kind. AdjustHSV changes the
// color table or the pixels between BeginColorChange and EndColorChange, and gives up when the
// first of these fails.
void TImageWindow::AdjustHSV(std::int16_t h, std::int16_t s, std::int16_t v) {
  if (!BeginColorChange(*this)) return;
  const HsvAdjustment a{h, s, v, ProportSat != 0, ProportVal != 0};
  if (Is8Bit)
    AdjustHsvTable(ColorSourceTable(*this), ColorTable, NumColors, a);
  else
    AdjustHsvPixels(ColorPixelRows(*this), a);
  EndColorChange(*this);
}

THSVAdj::THSVAdj(TWindowsObject* parent, const char* templateName) : TDialog(parent, templateName) {
  try {
    SaturationBox = new TCheckBox(this, IdProportSaturation);
    ValueBox = new TCheckBox(this, IdProportValue);
    HueBar = new TValueScrollBar(this, IdHueBar, IdHueLabel, ColorLabelLength);
    SatBar = new TValueScrollBar(this, IdSatBar, IdSatLabel, ColorLabelLength);
    ValBar = new TValueScrollBar(this, IdValBar, IdValLabel, ColorLabelLength);
  } catch (const std::bad_alloc&) {
    // The dialog object still comes into being, with some controls null; SetupWindow sees the flag
    // and closes it.
    ControlsMissing_ = true;
  }
}

void THSVAdj::SetupWindow() {
  TDialog::SetupWindow();
  if (CloseForMissingControls(*this, ControlsMissing_)) return;
  SaturationBox->SetCheck(MainWindow->ProportSat ? 1 : 0);
  ValueBox->SetCheck(MainWindow->ProportVal ? 1 : 0);
  HueDelta = SatDelta = ValDelta = 0;
  ResetBars({HueBar}, -HueLimit, HueLimit);
  // The ranges and positions are set while notification is still off, so this setup does not reach
  // BarMoved through it.
  ResetBars({SatBar, ValBar}, -SatValLimit, SatValLimit);
  // From here on every change of a bar tells the dialog at once.
  HueBar->SetNotify(1, WM_HSVBARMOVED);
  SatBar->SetNotify(1, WM_HSVBARMOVED);
  ValBar->SetNotify(1, WM_HSVBARMOVED);
}

void THSVAdj::BarMoved(RTMessage) {
  // All three bars are read whichever one moved, so the deltas always form a complete set for
  // Exec.
  HueDelta = static_cast<std::int16_t>(HueBar->GetPosition());
  SatDelta = static_cast<std::int16_t>(SatBar->GetPosition());
  ValDelta = static_cast<std::int16_t>(ValBar->GetPosition());
  if (MainWindow->Is8Bit) MainWindow->AdjustHSV(HueDelta, SatDelta, ValDelta);
}

void THSVAdj::Exec(RTMessage) { MainWindow->AdjustHSV(HueDelta, SatDelta, ValDelta); }

void THSVAdj::Updt(RTMessage) { MainWindow->CommitSavedCopy(); }

void THSVAdj::ToggleSaturation(RTMessage) {
  SaturationBox->Toggle();
  // The flag is kept in the window, so the next dialog starts with it. AdjustHSV reads it on its
  // next run; the toggle itself recomputes nothing.
  MainWindow->ProportSat = MainWindow->ProportSat ? 0 : 1;
}

void THSVAdj::ToggleValue(RTMessage) {
  ValueBox->Toggle();
  MainWindow->ProportVal = MainWindow->ProportVal ? 0 : 1;
}

RESPONSE_TABLE_BEGIN(THSVAdj, TDialog)
RESPONSE_ENTRY(WM_FIRST + WM_HSVBARMOVED, BarMoved)
RESPONSE_ENTRY(ID_FIRST + IdHsvExec, Exec)
RESPONSE_ENTRY(ID_FIRST + IdHsvUpdt, Updt)
RESPONSE_ENTRY(ID_FIRST + IdProportSaturation, ToggleSaturation)
RESPONSE_ENTRY(ID_FIRST + IdProportValue, ToggleValue)
RESPONSE_TABLE_END

void TImageWindow::CMHSVAdjust(RTMessage) {
  RunColorCommand(*this, StepKind::HSVAdjust,
                  [](TImageWindow& parent) -> TDialog* { return new THSVAdj(&parent, "THSVAdj"); });
}
