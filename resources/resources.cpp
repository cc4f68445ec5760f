// All of the program's resources, registered once.
#include "resources/resources.h"

// Calls one registration function per resource group. The static flag lets only the first call do
// the work, and it is set beforehand, so even a nested call returns at once.
void RegisterProgramResources() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterMenus();
  RegisterAboutDialog();
  RegisterJpegOptionsDialog();
  RegisterResizeDialog();
  RegisterSlideshowOptionsDialog();
  RegisterContactSheetOptionsDialog();
  RegisterIcon();
  RegisterHsvAdjustDialog();
  RegisterColorBalanceDialog();
  RegisterContrastDialog();
  RegisterGammaDialog();
  RegisterWebpOptionsDialog();
  RegisterTiffOptionsDialog();
  RegisterPropertiesDialog();
}
