// Control ids of the four color dialogs, shared by their templates (resources/) and
// their dialog classes, and the ranges of their bars (also the converter's ranges).
#pragma once
#include "platform/win/types.h"

// "THSVAdj"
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

// "TColorBal"
enum ColorBalanceControl : int {
  IdRedBalance = 101,
  IdGreenBalance = 102,
  IdBlueBalance = 103,
  IdRedBalanceLabel = 122,
  IdGreenBalanceLabel = 123,
  IdBlueBalanceLabel = 124,
  IdBalanceExec = 166,
};

// "TContrastEnh"
enum ContrastControl : int {
  IdContrastBar = 104,
  IdContrastLabel = 105,
};

// "TGamma"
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

// Bar ranges: hue -359 to 359, saturation and value -255 to 255, balance -255 to 255,
// contrast -256 to 256, gamma -99 to 300 (gamma = (position + 100) / 100).
constexpr int HueLimit = 359;
constexpr int SatValLimit = 255;
constexpr int BalanceLimit = 255;
constexpr int ContrastLimit = 256;
constexpr int GammaMinPosition = -99;
constexpr int GammaMaxPosition = 300;

// The text length of each bar's label.
constexpr int ColorLabelLength = 5;

// What the HSV bars tell the dialog on every change of their position.
constexpr UINT WM_HSVBARMOVED = WM_USER + 10;
