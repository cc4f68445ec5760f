// Control ids of the dialog template "TGamma", shared by the template and the
// dialog's code.
#pragma once

enum GammaControl : int {
  IdRedGamma = 158,
  IdGreenGamma = 159,
  IdBlueGamma = 160,
  IdRedGammaLabel = 161,
  IdGreenGammaLabel = 162,
  IdBlueGammaLabel = 163,
  IdLockRGB = 164,
  IdGammaExec = 165,
};
