// The dialog template "TContrastEnh" (dialog units).
#include <utility>

#include "platform/win/resources.h"
#include "resources/contrastids.h"
#include "resources/resources.h"

// Fills in the contrast template, one scroll bar with its value label and two buttons, and
// registers it by name. Label and Cancel button both end at 188, 8 units from the edge.
void RegisterContrastDialog() {
  using K = ControlKind;
  DialogTemplate t;
  t.caption = "Contrast Enhancement";
  t.x = 6;
  t.y = 71;
  t.cx = 196;
  t.cy = 50;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.controls = {
      {K::HScrollBar, IdContrastBar, "", 8, 10, 144, 9},
      {K::Static, IdContrastLabel, "-256", 158, 11, 30, 8},
      {K::PushButton, IDOK, "&OK", 8, 30, 50, 14},
      {K::PushButton, IDCANCEL, "&Cancel", 138, 30, 50, 14},
  };
  RegisterDialogResource("TContrastEnh", std::move(t));
}
