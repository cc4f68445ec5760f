// The "Resize" dialog.
#include "edit/resizedialog.h"

#include <cstdlib>
#include <limits>
#include <new>

#include "app/imagewindow.h"
#include "app/messages.h"
#include "edit/aspectrule.h"

namespace {

// Set while SetNewSize runs: what it does to the edits must not bring it back.
bool SettingSize = false;

// The leading number of a text as the dialog reads it: blanks skipped, an optional
// sign, the leading digits; 0 when the text does not begin with a number.
LONG LeadingNumber(const std::string& text) {
  const long v = std::strtol(text.c_str(), nullptr, 10);
  // Where long is wider than LONG, the cast alone could turn a huge number into a small one: with
  // a 32-bit LONG, 4294967297 would become 1.
  if (v > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  if (v < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(v);
}

std::string Decimal(LONG v) { return FormatText("%ld", static_cast<long>(v)); }

}  // namespace

TResize::TResize(TWindowsObject* parent, const char* templateName) : TDialog(parent, templateName) {
  try {
    static constexpr int ButtonIds[5] = {IdFitToDesktop, IdSize640x480, IdSize800x600, IdSize1024x768, IdSize1280x1024};
    // The index here is the button number PickSize gets, so the order of ButtonIds and the
    // handlers' numbers must match.
    for (int i = 0; i < 5; ++i) SizeButtons[i] = new TRadioButton(this, ButtonIds[i]);
    AspectBox = new TCheckBox(this, IdPreserveAspect);
    // Five digits: every side up to 65535 can be typed.
    CurrentCols = new TStatic(this, IdCurrentCols, SideTextLength);
    CurrentRows = new TStatic(this, IdCurrentRows, SideTextLength);
    NewColsEdit = new TEdit(this, IdNewCols, SideTextLength);
    NewRowsEdit = new TEdit(this, IdNewRows, SideTextLength);
  } catch (const std::bad_alloc&) {
    ControlsMissing_ = true;
  }
}

void TResize::SetupWindow() {
  TDialog::SetupWindow();
  // Some control pointers may be null here, so nothing below may run.
  if (ControlsMissing_) {
    MainWindow->ReportNoMemory();
    CloseWindow(0);
    return;
  }
  NewCols = MainWindow->Width;
  NewRows = MainWindow->Height;
  CurrentCols->SetText(Decimal(NewCols).c_str());
  CurrentRows->SetText(Decimal(NewRows).c_str());
  // The box is checked before SetNewSize, which reads it to decide whether the proportions are
  // kept.
  AspectBox->Check();
  for (TRadioButton* b : SizeButtons) b->Uncheck();
  SetNewSize(NewCols, NewRows);
}

void TResize::SetNewSize(LONG cols, LONG rows) {
  if (SettingSize) return;
  SettingSize = true;
  NewCols = cols;
  NewRows = rows;
  if (AspectBox->GetCheck()) {
    const LONG w = MainWindow->Width, h = MainWindow->Height;
    // The modified flags tell which side leads. For an 800 x 600 picture with 400 typed as
    // columns, the rows are derived from ScaledSide(600, 400, 800). When neither or both are
    // modified, as after a size button, the pair is a frame that FitInside fits the picture into.
    const bool colsTyped = NewColsEdit->IsModified(), rowsTyped = NewRowsEdit->IsModified();
    if (colsTyped && !rowsTyped)
      NewRows = ScaledSide(h, NewCols, w);
    else if (rowsTyped && !colsTyped)
      NewCols = ScaledSide(w, NewRows, h);
    else
      FitInside(w, h, NewCols, NewRows);
  }
  NewColsEdit->SetText(Decimal(NewCols).c_str());
  NewRowsEdit->SetText(Decimal(NewRows).c_str());
  // Cleared after the texts are set, so that the next call sees only what was typed since; a
  // leftover flag would make one side lead when a size button is picked.
  NewColsEdit->ClearModify();
  NewRowsEdit->ClearModify();
  SettingSize = false;
}

bool TResize::TypedSide(TEdit* edit, bool columns, LONG& side) {
  side = LeadingNumber(edit->GetText());
  if (side >= 1) return true;
  ErrorBox(HWindow, "%s", columns ? "Use a positive number for new cols" : "Use a positive number for new rows");
  // The edit goes back to the picture's own side, not to the last proposed one; NewCols and
  // NewRows keep their values.
  edit->SetText(Decimal(columns ? MainWindow->Width : MainWindow->Height).c_str());
  return false;
}

void TResize::NewColsKillFocus(RTMessage msg) {
  if (msg.LP.Hi != EN_KILLFOCUS) return;
  LONG n;
  if (!TypedSide(NewColsEdit, true, n)) return;
  // Leaves the columns as the only side that can count as typed, so the rows follow them. If the
  // columns were not touched either, SetNewSize takes the FitInside way.
  NewRowsEdit->ClearModify();
  SetNewSize(n, NewRows);
}

void TResize::NewRowsKillFocus(RTMessage msg) {
  if (msg.LP.Hi != EN_KILLFOCUS) return;
  LONG n;
  if (!TypedSide(NewRowsEdit, false, n)) return;
  NewColsEdit->ClearModify();
  SetNewSize(NewCols, n);
}

// With the aspect box checked, the size shown can be smaller than the button's name says, since
// the picture is fitted into it. Setting all five buttons leaves just the picked one checked.
void TResize::PickSize(int button, LONG cols, LONG rows) {
  SetNewSize(cols, rows);
  for (int i = 0; i < 5; ++i) SizeButtons[i]->SetCheck(i == button ? 1 : 0);
}

void TResize::FitToDesktop(RTMessage) {
  // The height of a menu bar is taken off the full-screen client height, so less than that height
  // is proposed.
  PickSize(0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN) - GetSystemMetrics(SM_CYMENU));
}
void TResize::Size640x480(RTMessage) { PickSize(1, 640, 480); }
void TResize::Size800x600(RTMessage) { PickSize(2, 800, 600); }
void TResize::Size1024x768(RTMessage) { PickSize(3, 1024, 768); }
void TResize::Size1280x1024(RTMessage) { PickSize(4, 1280, 1024); }

void TResize::Ok(RTMessage) {
  // Numbers typed but not yet taken (the edit still has the focus) are taken now.
  // With the aspect box checked and both edits typed, the columns win; without it
  // both are taken as typed.
  LONG n;
  if (NewColsEdit->IsModified()) {
    if (!TypedSide(NewColsEdit, true, n)) return;
    // Stays at the proposed rows unless the box is unchecked and rows were typed too: then 300 and
    // 200 typed give 300 x 200. A bad number in either edit returns with the dialog still open.
    LONG rows = NewRows;
    if (!AspectBox->GetCheck() && NewRowsEdit->IsModified() && !TypedSide(NewRowsEdit, false, rows)) return;
    NewRowsEdit->ClearModify();
    // This clears both modified flags, so the block below runs only when the rows alone were
    // typed.
    SetNewSize(n, rows);
  }
  if (NewRowsEdit->IsModified()) {
    if (!TypedSide(NewRowsEdit, false, n)) return;
    NewColsEdit->ClearModify();
    SetNewSize(NewCols, n);
  }
  // Stored before the dialog closes, because CMResize reads them as soon as ExecDialog returns
  // IDOK.
  MainWindow->ResizeCols = NewCols;
  MainWindow->ResizeRows = NewRows;
  CloseWindow(IDOK);
}

RESPONSE_TABLE_BEGIN(TResize, TDialog)
RESPONSE_ENTRY(ID_FIRST + IdNewCols, NewColsKillFocus)
RESPONSE_ENTRY(ID_FIRST + IdNewRows, NewRowsKillFocus)
RESPONSE_ENTRY(ID_FIRST + IdFitToDesktop, FitToDesktop)
RESPONSE_ENTRY(ID_FIRST + IdSize640x480, Size640x480)
RESPONSE_ENTRY(ID_FIRST + IdSize800x600, Size800x600)
RESPONSE_ENTRY(ID_FIRST + IdSize1024x768, Size1024x768)
RESPONSE_ENTRY(ID_FIRST + IdSize1280x1024, Size1280x1024)
RESPONSE_ENTRY(ID_FIRST + IDOK, Ok)
RESPONSE_TABLE_END
