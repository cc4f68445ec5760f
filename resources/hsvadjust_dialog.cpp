// The dialog template "THSVAdj" (dialog units).
#include <utility>

#include "platform/win/resources.h"
#include "resources/hsvadjustids.h"
#include "resources/resources.h"

// Builds the template in memory and registers it under the name "THSVAdj": three rows of letter,
// scroll bar and value text, then a box with two check boxes beside the four buttons.
void RegisterHsvAdjustDialog() {
  using K = ControlKind;
  DialogTemplate t;
  t.caption = "HSV Adjust";
  t.x = 6;
  t.y = 71;
  t.cx = 196;
  t.cy = 96;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  // A value text's id is its bar's id plus 3, as 106 and 109 for H. The two check boxes run
  // against their ids: Saturation (121) stands left of Value (120).
  t.controls = {
      {K::Static, -1, "H", 8, 10, 10, 8},
      {K::HScrollBar, IdHueBar, "", 20, 9, 132, 9},
      {K::Static, IdHueLabel, "-256", 158, 10, 30, 8},
      {K::Static, -1, "S", 8, 24, 10, 8},
      {K::HScrollBar, IdSatBar, "", 20, 23, 132, 9},
      {K::Static, IdSatLabel, "-256", 158, 24, 30, 8},
      {K::Static, -1, "V", 8, 38, 10, 8},
      {K::HScrollBar, IdValBar, "", 20, 37, 132, 9},
      {K::Static, IdValLabel, "-256", 158, 38, 30, 8},
      {K::GroupBox, -1, "Proportional", 8, 52, 100, 36},
      {K::CheckBox, IdProportSaturation, "&Saturation", 14, 66, 50, 12},
      {K::CheckBox, IdProportValue, "&Value", 68, 66, 36, 12},
      {K::PushButton, IdHsvExec, "&Exec", 116, 54, 34, 14},
      {K::PushButton, IdHsvUpdt, "&Updt", 154, 54, 34, 14},
      {K::DefPushButton, IDOK, "&OK", 116, 74, 34, 14},
      {K::PushButton, IDCANCEL, "&Cancel", 154, 74, 34, 14},
  };
  RegisterDialogResource("THSVAdj", std::move(t));
}
