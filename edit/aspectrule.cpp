// The Resize dialog's aspect rule.
#include "edit/aspectrule.h"

#include <limits>

// Scales one side by a ratio within fixed limits, and uses that twice to find which side of a box
// limits a picture.
LONG ScaledSide(LONG side, LONG to, LONG from) {
  if (from <= 0) return 1;
  const double scaled = static_cast<double>(side) * static_cast<double>(to) / static_cast<double>(from) + 0.5;
  if (!(scaled >= 1.0)) return 1;
  if (!(scaled < static_cast<double>(std::numeric_limits<LONG>::max()))) return std::numeric_limits<LONG>::max();
  return static_cast<LONG>(scaled);
}

void FitInside(LONG width, LONG height, LONG& cols, LONG& rows) {
  const LONG r = ScaledSide(height, cols, width);
  const LONG c = ScaledSide(width, rows, height);
  // 400 x 200 into 100 x 100 gives r = 50, c = 200: cols is below c, so only rows changes, to 50.
  if (cols < c) {
    rows = r;
  } else if (rows < r) {
    cols = c;
  } else {
    cols = c;
    rows = r;
  }
}
