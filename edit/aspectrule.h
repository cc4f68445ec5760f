// The Resize dialog's rule for keeping a picture's proportions, shared with the
// converter's --fit.
#pragma once
#include "platform/win/types.h"

// side x to / from, computed in floating point, plus one half, truncated toward zero:
// the other side of a picture of proportions side : from when one side becomes to.
// Never below 1 (a picture has at least one pixel each way) nor above the 32-bit range.
LONG ScaledSide(LONG side, LONG to, LONG from);

// The largest size of a width x height picture's proportions that fits inside
// cols x rows, written back to cols and rows (the size buttons' rule).
void FitInside(LONG width, LONG height, LONG& cols, LONG& rows);
