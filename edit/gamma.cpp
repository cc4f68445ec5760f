// Gamma correction: the operation, the dialog and the command.
#include "edit/gamma.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "app/valuescrollbar.h"
#include "edit/colorcommand.h"
#include "edit/colorranges.h"
#include "resources/gammaids.h"

// Maps the red, green and blue of the picture through gamma curves set by three bars. CMGamma
// gives RunColorCommand a function that builds the dialog; the dialog's handlers reach the picture
// through ApplyGamma, which reads the bars and calls AdjustGamma on the main window. An 8-bit
// picture gets new color table entries, a 24-bit one new pixels by way of these three tables.
// LockRGBGamma belongs to the window, and both the handlers and AdjustGamma go by it.
WORD GammaTableR[256];
WORD GammaTableG[256];
WORD GammaTableB[256];

namespace {

// Each channel is read before the same channel is written, so source and target may be one table.
// The target's rgbReserved keeps its value.
void GammaColors(const RGBQUAD* source, RGBQUAD* target, DWORD count, float red, float green, float blue) {
  for (DWORD i = 0; i < count; ++i) {
    target[i].rgbRed = GammaTransfer(source[i].rgbRed, red);
    target[i].rgbGreen = GammaTransfer(source[i].rgbGreen, green);
    target[i].rgbBlue = GammaTransfer(source[i].rgbBlue, blue);
  }
}

}  // namespace

void TImageWindow::AdjustGamma(std::int16_t r, std::int16_t g, std::int16_t b) {
  if (!ImageLoaded) return;
  const float red = GammaOfPosition(r), green = GammaOfPosition(g), blue = GammaOfPosition(b);
  BeginColorChange(*this);
  if (Is8Bit) {
    GammaColors(ColorSourceTable(*this), ColorTable, NumColors, red, green, blue);
  } else {
    FillGammaTable(GammaTableR, red);
    // With the lock on, only r counts on this path: the red curve is computed once and copied, and
    // g and b are ignored.
    if (LockRGBGamma) {
      std::copy(std::begin(GammaTableR), std::end(GammaTableR), GammaTableG);
      std::copy(std::begin(GammaTableR), std::end(GammaTableR), GammaTableB);
    } else {
      FillGammaTable(GammaTableG, green);
      FillGammaTable(GammaTableB, blue);
    }
    MapChannelsPixels(ColorPixelRows(*this), GammaTableR, GammaTableG, GammaTableB);
  }
  EndColorChange(*this);
}

TGamma::TGamma(TWindowsObject* parent, const char* templateName) : TDialog(parent, templateName) {
  try {
    RedBar = new TValueScrollBar(this, IdRedGamma, IdRedGammaLabel, ColorLabelLength);
    GreenBar = new TValueScrollBar(this, IdGreenGamma, IdGreenGammaLabel, ColorLabelLength);
    BlueBar = new TValueScrollBar(this, IdBlueGamma, IdBlueGammaLabel, ColorLabelLength);
    LockBox = new TCheckBox(this, IdLockRGB);
  } catch (const std::bad_alloc&) {
    // Pointers not reached yet stay null, so SetupWindow has to return before it uses a bar or the
    // box.
    ControlsMissing_ = true;
  }
}

void TGamma::SetupWindow() {
  TDialog::SetupWindow();
  if (CloseForMissingControls(*this, ControlsMissing_)) return;
  ResetBars({RedBar, GreenBar, BlueBar}, GammaMinPosition, GammaMaxPosition);
  LockBox->SetCheck(MainWindow->LockRGBGamma ? 1 : 0);
}

void TGamma::SetAllBars(int pos) {
  RedBar->SetValue(pos);
  GreenBar->SetValue(pos);
  BlueBar->SetValue(pos);
}

void TGamma::ApplyGamma() {
  MainWindow->AdjustGamma(static_cast<std::int16_t>(RedBar->GetPosition()),
                          static_cast<std::int16_t>(GreenBar->GetPosition()),
                          static_cast<std::int16_t>(BlueBar->GetPosition()));
}

void TGamma::BarChanged(int pos) {
  if (MainWindow->LockRGBGamma) {
    // ApplyGamma reads the positions back from the bars, so all three must be set before it runs.
    SetAllBars(pos);
    ApplyGamma();
  } else if (MainWindow->Is8Bit) {
    ApplyGamma();
  }
}

// The end of a scroll action (the bars update their labels during it).
void TGamma::RedScrolled(RTMessage) { BarChanged(RedBar->GetPosition()); }
void TGamma::GreenScrolled(RTMessage) { BarChanged(GreenBar->GetPosition()); }
void TGamma::BlueScrolled(RTMessage) { BarChanged(BlueBar->GetPosition()); }

void TGamma::Exec(RTMessage) { ApplyGamma(); }

void TGamma::ToggleLock(RTMessage) {
  LockBox->Toggle();
  // The box and the flag are flipped separately; they agree because SetupWindow set the box from
  // the flag.
  MainWindow->LockRGBGamma = MainWindow->LockRGBGamma ? 0 : 1;
  if (MainWindow->LockRGBGamma) {
    // Red leads: bars at 10, 20 and 30 all go to 10.
    SetAllBars(RedBar->GetPosition());
    if (MainWindow->Is8Bit) ApplyGamma();
  }
}

RESPONSE_TABLE_BEGIN(TGamma, TDialog)
RESPONSE_ENTRY(ID_FIRST + IdRedGamma, RedScrolled)
RESPONSE_ENTRY(ID_FIRST + IdGreenGamma, GreenScrolled)
RESPONSE_ENTRY(ID_FIRST + IdBlueGamma, BlueScrolled)
RESPONSE_ENTRY(ID_FIRST + IdGammaExec, Exec)
RESPONSE_ENTRY(ID_FIRST + IdLockRGB, ToggleLock)
RESPONSE_TABLE_END

void TImageWindow::CMGamma(RTMessage) {
  RunColorCommand(*this, StepKind::Gamma,
                  [](TImageWindow& parent) -> TDialog* { return new TGamma(&parent, "TGamma"); });
}
