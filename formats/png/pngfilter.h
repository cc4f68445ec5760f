// The five PNG row filters. step: bytes per complete pixel (at least 1). prior: the
// row above without its filter byte, or null for the first row of an image or pass.
#pragma once
#include <cstddef>

#include "platform/win/types.h"

enum PngFilterType : int {
  PngFilterNone = 0,
  PngFilterSub = 1,
  PngFilterUp = 2,
  PngFilterAverage = 3,
  PngFilterPaeth = 4
};

// Undoes the filter of one row in place. False for a filter type that does not exist.
bool PngUnfilterRow(int type, BYTE* row, const BYTE* prior, std::size_t bytes, int step);

// Filters one row into out (bytes + 1: the filter byte first) with the filter whose
// output has the smallest sum of absolute values taken as signed bytes, the usual
// choice for true-color rows.
void PngFilterRowAdaptive(const BYTE* row, const BYTE* prior, std::size_t bytes, int step, BYTE* out);
