// Control ids of the dialog template "TContactSheetOptions", shared by the template
// and the dialog's code.
#pragma once

enum ContactSheetOptionsControl : int {
  IdColumnsLabel = 160,
  IdColumns = 161,
};
