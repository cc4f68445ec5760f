// The view's zoom: the ladder of steps, the factor that fits a picture into a room,
// and the mapping between image pixels and view pixels. Image column x is shown from
// view column ViewStart(x) on; below 100% several image columns share a view column
// (their average is shown), above it each image column covers one or more.
#pragma once
#include "platform/win/types.h"

// The zoom steps, smallest first; 1 is on the ladder.
constexpr double ZoomLadder[] = {1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3, 1.0,
                                 3.0 / 2,  2.0,      3.0,     4.0,     6.0,     8.0,     12.0,    16.0};
constexpr double SmallestZoom = ZoomLadder[0];
constexpr double LargestZoom = ZoomLadder[sizeof ZoomLadder / sizeof ZoomLadder[0] - 1];
// The longest view side a zoom may make (the scroll bars count in 16 bits).
constexpr LONG LargestViewSide = 32767;

// The next step above the factor (a factor between steps goes to the one above it);
// the factor itself at the top of the ladder.
double ZoomStepIn(double factor);
// The next step below the factor; the factor itself at the bottom.
double ZoomStepOut(double factor);
// The factor that shows a picture whole in the room: 1 when it fits at its own size,
// else the largest one at which both sides fit (never below the smallest step).
double FitFactor(LONG width, LONG height, LONG roomWidth, LONG roomHeight);
// The zoom in whole percent, as the caption shows it.
int ZoomPercent(double factor);

// The first view pixel of image pixel x.
LONG ViewStart(LONG x, double factor);
// The view pixels a side of n image pixels takes (at least 1).
LONG ViewLength(LONG n, double factor);
// The first image pixel shown at view pixel v or after it: the smallest x with
// ViewStart(x) >= v, within 0..n.
LONG ImageBegin(LONG v, double factor, LONG n);
// The image pixel shown at view pixel v (clamped to 0..n-1).
LONG ImageAt(LONG v, double factor, LONG n);
