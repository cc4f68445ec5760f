// The Picture Properties box: a label and its value on each row, and OK.
#include <vector>

#include "platform/win/resources.h"
#include "resources/propertiesids.h"
#include "resources/resources.h"

// Computes the layout from the label list instead of fixing it: each label adds a row 12 units
// high, and the button and the box's height move down with it.
void RegisterPropertiesDialog() {
  constexpr int rowHeight = 12, top = 8, width = 280;
  std::vector<ControlTemplate> controls;
  for (int i = 0; i < PropertyRows; ++i) {
    const int y = top + i * rowHeight;
    controls.push_back({ControlKind::Static, -1, PropertyLabels[i], 8, y, 62, 10});
    controls.push_back({ControlKind::Static, IdPropertyFirst + i, "", 72, y, width - 80, 10});
  }
  // With the ten labels the button starts at 8 + 10 * 12 + 6 = 134 and the box is 156 high.
  const int buttonY = top + PropertyRows * rowHeight + 6;
  controls.push_back({ControlKind::DefPushButton, IDOK, "OK", width / 2 - 25, buttonY, 50, 14});
  RegisterDialogResource("TPROPERTIES", DialogTemplate{"Picture Properties", 40, 30, width, buttonY + 22,
                                                       WS_POPUP | WS_CAPTION | DS_MODALFRAME, controls});
}
