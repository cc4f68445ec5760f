// Control ids of the dialog template "TColorBal", shared by the template and the
// dialog's code.
#pragma once

enum ColorBalanceControl : int {
  IdRedBalance = 101,
  IdGreenBalance = 102,
  IdBlueBalance = 103,
  IdRedBalanceLabel = 122,
  IdGreenBalanceLabel = 123,
  IdBlueBalanceLabel = 124,
  IdBalanceExec = 166,
};
