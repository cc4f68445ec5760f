// The dialog template "TResize" (dialog units).
#include <utility>

#include "platform/win/resources.h"
#include "resources/resizeids.h"
#include "resources/resources.h"

// Builds the template in memory and registers it under the name "TResize": the current size as
// text, the new size in two edit fields, and five preset sizes as radio buttons at the right.
void RegisterResizeDialog() {
  using K = ControlKind;
  DialogTemplate t;
  t.caption = "Resize";
  t.x = 20;
  t.y = 30;
  t.cx = 208;
  t.cy = 118;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  // The presets' ids do not follow their order on screen: from 640 x 480 down they are 144, 146,
  // 145 and 147. A row number therefore cannot be had by subtracting the first id.
  t.controls = {
      {K::GroupBox, -1, "Current Dimensions", 6, 4, 118, 30},
      {K::Static, IdCurrentCols, "", 14, 17, 40, 9},
      {K::Static, -1, "x", 58, 17, 8, 9},
      {K::Static, IdCurrentRows, "", 70, 17, 40, 9},
      {K::GroupBox, -1, "New Dimensions", 6, 38, 118, 52},
      {K::Edit, IdNewCols, "", 14, 52, 40, 12},
      {K::Static, -1, "x", 58, 54, 8, 9},
      {K::Edit, IdNewRows, "", 70, 52, 40, 12},
      {K::AutoCheckBox, IdPreserveAspect, "&Preserve Aspect Ratio", 14, 72, 104, 12},
      {K::RadioButton, IdFitToDesktop, "&Fit to desktop", 132, 8, 70, 12},
      {K::RadioButton, IdSize640x480, "640 x &480", 132, 22, 70, 12},
      {K::RadioButton, IdSize800x600, "800 x &600", 132, 36, 70, 12},
      {K::RadioButton, IdSize1024x768, "1024 x &768", 132, 50, 70, 12},
      {K::RadioButton, IdSize1280x1024, "1280 x &1024", 132, 64, 70, 12},
      {K::DefPushButton, IDOK, "&Ok", 36, 98, 52, 14},
      {K::PushButton, IDCANCEL, "&Cancel", 120, 98, 52, 14},
  };
  RegisterDialogResource("TResize", std::move(t));
}
