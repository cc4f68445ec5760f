// Control ids of the dialog template "THSVAdj", shared by the template and the
// dialog's code.
#pragma once

enum HsvAdjustControl : int {
  IdHueBar = 106,
  IdSatBar = 107,
  IdValBar = 108,
  IdHueLabel = 109,
  IdSatLabel = 110,
  IdValLabel = 111,
  IdHsvExec = 118,
  IdHsvUpdt = 119,
  IdProportValue = 120,
  IdProportSaturation = 121,
};
