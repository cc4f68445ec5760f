// Control ids of the dialog template "TContrastEnh", shared by the template and the
// dialog's code.
#pragma once

enum ContrastControl : int {
  IdContrastBar = 104,
  IdContrastLabel = 105,
};
