// Contrast enhancement: the operation, the dialog and the command.
#include "edit/contrast.h"

#include <new>

#include "app/valuescrollbar.h"
#include "edit/colorcommand.h"
#include "edit/colorranges.h"
#include "resources/contrastids.h"

// Applies one contrast value to the color table of an 8-bit image or to the pixels otherwise,
// between the shared begin and end steps. The dialog sends its bar's position here after a scroll,
// and each run starts again from the saved colors, so returning the bar to an earlier position
// gives that position's picture again.
void TImageWindow::AdjustContrast(std::int16_t v) {
  if (!BeginColorChange(*this)) return;
  if (Is8Bit)
    ContrastTable(ColorSourceTable(*this), ColorTable, NumColors, v);
  else
    ContrastPixels(ColorPixelRows(*this), v);
  EndColorChange(*this);
}

TContrastEnh::TContrastEnh(TWindowsObject* parent, const char* templateName) : TDialog(parent, templateName) {
  try {
    ContrastBar = new TValueScrollBar(this, IdContrastBar, IdContrastLabel, ColorLabelLength);
  } catch (const std::bad_alloc&) {
    ControlsMissing_ = true;
  }
}

void TContrastEnh::SetupWindow() {
  TDialog::SetupWindow();
  // A missing bar closes the dialog with 0, which restores the saved colors; ResetBars would
  // dereference the null pointer.
  if (CloseForMissingControls(*this, ControlsMissing_)) return;
  ResetBars({ContrastBar}, -ContrastLimit, ContrastLimit);
}

void TContrastEnh::ContrastScrolled(RTMessage) {
  MainWindow->AdjustContrast(static_cast<std::int16_t>(ContrastBar->GetPosition()));
}

RESPONSE_TABLE_BEGIN(TContrastEnh, TDialog)
RESPONSE_ENTRY(ID_FIRST + IdContrastBar, ContrastScrolled)
RESPONSE_TABLE_END

void TImageWindow::CMContrast(RTMessage) {
  RunColorCommand(*this, StepKind::Contrast,
                  [](TImageWindow& parent) -> TDialog* { return new TContrastEnh(&parent, "TContrastEnh"); });
}
