// Control ids of the dialog template "TABOUT", shared by the template and the
// dialog's code.
#pragma once

enum AboutControl : int {
  IdClickToContinue = 100,
};
