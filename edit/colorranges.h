// The ranges of the color dialogs' bars (also the converter's ranges), their
// labels' length, and the message the HSV bars send.
#pragma once
#include "platform/win/types.h"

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
