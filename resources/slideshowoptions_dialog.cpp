// The dialog template "TSlideShowOptions" (dialog units).
#include <utility>

#include "platform/win/resources.h"
#include "resources/resources.h"
#include "resources/slideshowoptionsids.h"

// Builds the template in memory and registers it under the name "TSlideShowOptions": a check box,
// two radio buttons for how slides advance, and a scroll bar for the delay.
void RegisterSlideshowOptionsDialog() {
  using K = ControlKind;
  DialogTemplate t;
  t.caption = "Slideshow Options";
  t.x = 104;
  t.y = 21;
  t.cx = 101;
  t.cy = 138;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  // The delay line is three texts side by side, so that the number alone can be replaced; its
  // field is 10 units wide, from 45 to 55.
  t.controls = {
      {K::CheckBox, IdCycle, "Cycle &Slideshow", 13, 10, 65, 12},
      {K::GroupBox, -1, "Slide advancement", 12, 27, 75, 44},
      {K::RadioButton, IdManual, "&Manual", 22, 40, 35, 12},
      {K::RadioButton, IdAutomatic, "&Automatic", 22, 54, 42, 12},
      {K::Static, -1, "Delay of:", 13, 79, 31, 8},
      {K::Static, IdDelayLabel, "60", 45, 79, 10, 8},
      {K::Static, -1, "seconds.", 57, 79, 31, 8},
      {K::HScrollBar, IdDelay, "", 13, 91, 76, 9},
      {K::PushButton, IDOK, "&Ok", 13, 115, 28, 14},
      {K::PushButton, IDCANCEL, "&Cancel", 60, 115, 28, 14},
  };
  RegisterDialogResource("TSlideShowOptions", std::move(t));
}
