// The zoom ladder, the fit factor and the image-to-view mapping.
#include "app/view/zoom.h"

#include <algorithm>
#include <cmath>

namespace {

// Factors this close count as equal (a fit lands between steps by any amount).
constexpr double Tolerance = 1e-9;

}  // namespace

double ZoomStepIn(double factor) {
  for (double step : ZoomLadder)
    if (step > factor + Tolerance) return step;
  return factor;
}

double ZoomStepOut(double factor) {
  for (auto it = std::rbegin(ZoomLadder); it != std::rend(ZoomLadder); ++it)
    if (*it < factor - Tolerance) return *it;
  return factor;
}

double FitFactor(LONG width, LONG height, LONG roomWidth, LONG roomHeight) {
  if (width <= 0 || height <= 0) return 1.0;
  roomWidth = std::max<LONG>(1, roomWidth);
  roomHeight = std::max<LONG>(1, roomHeight);
  if (width <= roomWidth && height <= roomHeight) return 1.0;
  double f = std::min(static_cast<double>(roomWidth) / width, static_cast<double>(roomHeight) / height);
  f = std::max(f, SmallestZoom);
  // The rounding of the sides must not push the view past the room.
  while (f > SmallestZoom && (ViewLength(width, f) > roomWidth || ViewLength(height, f) > roomHeight)) f *= 1 - 1e-6;
  return f;
}

int ZoomPercent(double factor) { return static_cast<int>(std::lround(factor * 100)); }

LONG ViewStart(LONG x, double factor) { return static_cast<LONG>(std::floor(x * factor + Tolerance)); }

LONG ViewLength(LONG n, double factor) {
  if (n <= 0) return 1;
  return std::max<LONG>({1, ViewStart(n, factor), ViewStart(n - 1, factor) + 1});
}

LONG ImageBegin(LONG v, double factor, LONG n) {
  LONG x = static_cast<LONG>(std::ceil(v / factor - Tolerance));
  x = std::clamp<LONG>(x, 0, n);
  while (x > 0 && ViewStart(x - 1, factor) >= v) --x;
  while (x < n && ViewStart(x, factor) < v) ++x;
  return x;
}

LONG ImageAt(LONG v, double factor, LONG n) {
  if (n <= 0) return 0;
  return std::clamp<LONG>(ImageBegin(v + 1, factor, n) - 1, 0, n - 1);
}
