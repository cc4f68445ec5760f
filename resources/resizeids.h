// Control ids of the dialog template "TResize", shared by the template and the dialog.
#pragma once

enum ResizeControl : int {
  IdCurrentCols = 140,
  IdCurrentRows = 141,
  IdFitToDesktop = 143,
  IdSize640x480 = 144,
  IdSize1024x768 = 145,
  IdSize800x600 = 146,
  IdSize1280x1024 = 147,
  IdNewCols = 148,
  IdNewRows = 149,
  IdPreserveAspect = 150,
};
