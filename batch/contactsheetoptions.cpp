/*
 * Lets the user choose the contact sheet's column count with a scroll bar. SetupWindow loads the
 * bar from the main window, and Ok reads it back.
 */
#include "batch/contactsheetoptions.h"

#include <new>

#include "app/imagewindow.h"
#include "app/valuescrollbar.h"
#include "batch/contactsheet.h"

TContactSheetOptions::TContactSheetOptions(TWindowsObject* parent) : TDialog(parent, "TContactSheetOptions") {
  try {
    ColumnsBar = new TValueScrollBar(this, IdColumns, IdColumnsLabel);
  } catch (const std::bad_alloc&) {
    // Only noted here; SetupWindow reports it and closes the dialog before the missing bar is
    // used.
    ControlsMissing_ = true;
  }
}

void TContactSheetOptions::SetupWindow() {
  TDialog::SetupWindow();
  if (ControlsMissing_) {
    MainWindow->ReportNoMemory();
    CloseWindow(0);
    return;
  }
  ContactColumns = MainWindow->ContactColumns;
  ColumnsBar->SetRange(MinContactColumns, MaxContactColumns);
  ColumnsBar->PageMagnitude = 4;
  // A value from the settings file outside the range shows at its nearest end.
  ColumnsBar->SetValue(ContactColumns);
}

void TContactSheetOptions::Ok(RTMessage msg) {
  // Read from the bar, so a stored value of 40, shown as 16, is written back as 16.
  ContactColumns = static_cast<std::int16_t>(ColumnsBar->GetPosition());
  MainWindow->ContactColumns = ContactColumns;
  TDialog::Ok(msg);
}

RESPONSE_TABLE_BEGIN(TContactSheetOptions, TDialog)
RESPONSE_ENTRY(ID_FIRST + IDOK, Ok)
RESPONSE_TABLE_END

void TImageWindow::CMContactSheetOptions(RTMessage) {
  // Only the creation is guarded; without memory the dialog is not run and the column count stays
  // unchanged.
  TContactSheetOptions* dialog = nullptr;
  try {
    dialog = new TContactSheetOptions(this);
  } catch (const std::bad_alloc&) {
    ReportNoMemory();
    return;
  }
  GetApplication()->ExecDialog(dialog);
}
