// The dialog template "TGamma" (dialog units).
#include <utility>

#include "platform/win/resources.h"
#include "resources/gammaids.h"
#include "resources/resources.h"

// Builds the template in memory and registers it under the name "TGamma". R, G and B get one row
// each, 14 units apart: a letter, a scroll bar and a text for its value.
void RegisterGammaDialog() {
  using K = ControlKind;
  DialogTemplate t;
  t.caption = "Gamma Correction";
  t.x = 6;
  t.y = 71;
  t.cx = 196;
  t.cy = 90;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  // A value text's id is its bar's id plus 3, as 158 and 161 for R. The letters share the id -1,
  // so an id lookup cannot tell them apart.
  t.controls = {
      {K::Static, -1, "R", 8, 10, 10, 8},
      {K::HScrollBar, IdRedGamma, "", 20, 9, 132, 9},
      {K::Static, IdRedGammaLabel, "100 ", 158, 10, 30, 8},
      {K::Static, -1, "G", 8, 24, 10, 8},
      {K::HScrollBar, IdGreenGamma, "", 20, 23, 132, 9},
      {K::Static, IdGreenGammaLabel, "100 ", 158, 24, 30, 8},
      {K::Static, -1, "B", 8, 38, 10, 8},
      {K::HScrollBar, IdBlueGamma, "", 20, 37, 132, 9},
      {K::Static, IdBlueGammaLabel, "200", 158, 38, 30, 8},
      {K::CheckBox, IdLockRGB, "&Lock RGB", 20, 52, 60, 12},
      {K::DefPushButton, IDOK, "&Ok", 8, 70, 50, 14},
      {K::PushButton, IdGammaExec, "&Exec", 73, 70, 50, 14},
      {K::PushButton, IDCANCEL, "&Cancel", 138, 70, 50, 14},
  };
  RegisterDialogResource("TGamma", std::move(t));
}
