// Control ids of the dialog template "TSlideShowOptions", shared by the template and
// the dialog's code.
#pragma once

enum SlideShowOptionsControl : int {
  IdCycle = 134,
  IdManual = 135,
  IdAutomatic = 136,
  IdDelayLabel = 137,
  IdDelay = 138,
};
