// Control ids of the dialog template "TPROPERTIES" (Picture Properties), shared by
// the template, the dialog's code and its tests: one value text per row.
#pragma once

enum PropertiesControl : int {
  IdPropertyFirst = 100,  // the first row's value; row i is IdPropertyFirst + i
};

// The rows' labels, in order.
inline constexpr const char* PropertyLabels[] = {
    "Name:",   "Size:", "Colors:",   "File size:",  "Color profile:",
    "Camera:", "Lens:", "Exposure:", "Date taken:", "GPS position:",
};
inline constexpr int PropertyRows = static_cast<int>(sizeof PropertyLabels / sizeof PropertyLabels[0]);
