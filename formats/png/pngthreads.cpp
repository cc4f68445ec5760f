/*
 * Keeps one atomic budget of thread starts, spent by compare-and-swap so concurrent callers never
 * take the same start.
 */
#include "formats/png/pngthreads.h"

#include <atomic>

namespace {
std::atomic<int> StartsLeft{-1};
}  // namespace

void SetPngThreadStartsForTesting(int starts) { StartsLeft = starts; }

bool PngThreadMayStart() {
  int left = StartsLeft.load();
  while (left >= 0) {
    if (left == 0) return false;
    if (StartsLeft.compare_exchange_weak(left, left - 1)) return true;
  }
  return true;
}
