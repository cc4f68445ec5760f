// The dialog template "TContactSheetOptions" (dialog units).
#include <utility>

#include "platform/win/resources.h"
#include "resources/contactsheetoptionsids.h"
#include "resources/resources.h"

// Fills in the contact sheet template and registers it by name. The scroll bar and the Cancel
// button both end at 137, leaving the same margin of 13 as on the left.
void RegisterContactSheetOptionsDialog() {
  using K = ControlKind;
  DialogTemplate t;
  t.caption = "Contact Sheet Options";
  t.x = 104;
  t.y = 21;
  t.cx = 150;
  t.cy = 74;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.controls = {
      {K::Static, -1, "Columns:", 13, 12, 31, 8},
      {K::Static, IdColumnsLabel, "16", 45, 12, 10, 8},
      {K::HScrollBar, IdColumns, "", 13, 26, 124, 9},
      {K::PushButton, IDOK, "&Ok", 13, 50, 28, 14},
      {K::PushButton, IDCANCEL, "&Cancel", 109, 50, 28, 14},
  };
  // Moves the template, so t is spent after this.
  RegisterDialogResource("TContactSheetOptions", std::move(t));
}
