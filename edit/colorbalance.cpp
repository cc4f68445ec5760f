// Color balance: the operation, the dialog and the command.
#include "edit/colorbalance.h"

#include <new>

#include "app/valuescrollbar.h"
#include "edit/colorcommand.h"
#include "edit/colorranges.h"
#include "resources/colorbalanceids.h"

// Shifts red, green and blue through one 256-entry table per channel, applied to the color table
// of an 8-bit image or to the pixels otherwise. The dialog passes its bar positions here, and the
// command runs that dialog inside the shared color frame. While the dialog is open the source is
// the saved copy, so positions do not add up: a bar moved to 30 and then to 50 gives a change of
// 50, not 80.
void TImageWindow::AdjustColorBalance(std::int16_t r, std::int16_t g, std::int16_t b) {
  if (!BeginColorChange(*this)) return;
  WORD red[256], green[256], blue[256];
  FillBalanceTable(red, r);
  FillBalanceTable(green, g);
  FillBalanceTable(blue, b);
  if (Is8Bit)
    MapChannelsTable(ColorSourceTable(*this), ColorTable, NumColors, red, green, blue);
  else
    MapChannelsPixels(ColorPixelRows(*this), red, green, blue);
  EndColorChange(*this);
}

TColorBal::TColorBal(TWindowsObject* parent, const char* templateName) : TDialog(parent, templateName) {
  try {
    RedBar = new TValueScrollBar(this, IdRedBalance, IdRedBalanceLabel, ColorLabelLength);
    GreenBar = new TValueScrollBar(this, IdGreenBalance, IdGreenBalanceLabel, ColorLabelLength);
    BlueBar = new TValueScrollBar(this, IdBlueBalance, IdBlueBalanceLabel, ColorLabelLength);
  } catch (const std::bad_alloc&) {
    // Bars not yet made stay null; the flag lets SetupWindow close the dialog before anything uses
    // them.
    ControlsMissing_ = true;
  }
}

void TColorBal::SetupWindow() {
  TDialog::SetupWindow();
  // Must come before ResetBars, which dereferences every bar it is given.
  if (CloseForMissingControls(*this, ControlsMissing_)) return;
  ResetBars({RedBar, GreenBar, BlueBar}, -BalanceLimit, BalanceLimit);
}

void TColorBal::ApplyBalance() {
  // Positions stay within -255 to 255, so the casts lose nothing.
  MainWindow->AdjustColorBalance(static_cast<std::int16_t>(RedBar->GetPosition()),
                                 static_cast<std::int16_t>(GreenBar->GetPosition()),
                                 static_cast<std::int16_t>(BlueBar->GetPosition()));
}

// The end of a scroll action (the bars update their labels during it).
void TColorBal::RedScrolled(RTMessage) {
  if (MainWindow->Is8Bit) ApplyBalance();
}
void TColorBal::GreenScrolled(RTMessage) {
  if (MainWindow->Is8Bit) ApplyBalance();
}
void TColorBal::BlueScrolled(RTMessage) {
  if (MainWindow->Is8Bit) ApplyBalance();
}

void TColorBal::Exec(RTMessage) { ApplyBalance(); }

RESPONSE_TABLE_BEGIN(TColorBal, TDialog)
RESPONSE_ENTRY(ID_FIRST + IdRedBalance, RedScrolled)
RESPONSE_ENTRY(ID_FIRST + IdGreenBalance, GreenScrolled)
RESPONSE_ENTRY(ID_FIRST + IdBlueBalance, BlueScrolled)
RESPONSE_ENTRY(ID_FIRST + IdBalanceExec, Exec)
RESPONSE_TABLE_END

void TImageWindow::CMColorBalance(RTMessage) {
  // The lambda captures nothing, which lets it convert to the plain function pointer the frame
  // takes.
  RunColorCommand(*this, StepKind::ColorBalance,
                  [](TImageWindow& parent) -> TDialog* { return new TColorBal(&parent, "TColorBal"); });
}
