// Control ids of the dialog template "TTiffOptions", shared by the template and the
// dialog's code. The radio buttons follow the TiffCompression codes 0, 1, 2.
#pragma once

enum TiffOptionsControl : int {
  IdTiffNone = 180,
  IdTiffLzw = 181,
  IdTiffDeflate = 182,
  IdTiffDefaultSetup = 183,
};
