// The dialog template "TColorBal" (dialog units).
#include <utility>

#include "platform/win/resources.h"
#include "resources/colorbalanceids.h"
#include "resources/resources.h"

// Fills in the color balance template and registers it by name. Three rows, 14 units apart, each
// pair a scroll bar with a value label; those have ids so that code can reach them, while the
// letters share -1.
void RegisterColorBalanceDialog() {
  using K = ControlKind;
  DialogTemplate t;
  t.caption = "Color Balance";
  t.x = 6;
  t.y = 71;
  t.cx = 196;
  t.cy = 74;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  t.controls = {
      {K::Static, -1, "R", 8, 10, 10, 8},
      {K::HScrollBar, IdRedBalance, "", 20, 9, 132, 9},
      {K::Static, IdRedBalanceLabel, "-256", 158, 10, 30, 8},
      {K::Static, -1, "G", 8, 24, 10, 8},
      {K::HScrollBar, IdGreenBalance, "", 20, 23, 132, 9},
      {K::Static, IdGreenBalanceLabel, "-256", 158, 24, 30, 8},
      {K::Static, -1, "B", 8, 38, 10, 8},
      {K::HScrollBar, IdBlueBalance, "", 20, 37, 132, 9},
      {K::Static, IdBlueBalanceLabel, "-256", 158, 38, 30, 8},
      {K::DefPushButton, IDOK, "&OK", 8, 54, 50, 14},
      {K::PushButton, IdBalanceExec, "&Exec", 73, 54, 50, 14},
      {K::PushButton, IDCANCEL, "&Cancel", 138, 54, 50, 14},
  };
  // The control list is moved into the registry, so t must not be used afterwards.
  RegisterDialogResource("TColorBal", std::move(t));
}
