// Contact sheets: pictures as thumbnails of at most 160 x 120 pixels, laid out row by
// row in cells on the window's gray, in one new 24-bit image.
#pragma once
#include <cstddef>
#include <vector>

#include "image/resample.h"
#include "platform/win/types.h"

class TImageWindow;

constexpr int MinContactColumns = 1;
constexpr int MaxContactColumns = 16;
// A cell, and the gap around and between the cells.
constexpr LONG SheetCellWidth = 160;
constexpr LONG SheetCellHeight = 120;
constexpr LONG SheetGap = 8;
// The sheet's background: the window's light gray.
constexpr BYTE SheetGray = 192;

// A picture scaled down: Width x Height pixels of blue, green, red, top row first,
// without row padding.
struct Thumbnail {
  LONG Width = 0;
  LONG Height = 0;
  std::vector<BYTE> Pixels;
};

// The picture in the window's image record (an 8-bit one through its color table),
// scaled to fit a cell and never enlarged; each thumbnail pixel is the rounded
// average of the block of source pixels it stands for.
Thumbnail MakeThumbnail(const TImageWindow& w);
// The same thumbnail resampled by the filter instead.
Thumbnail MakeThumbnail(const TImageWindow& w, ResampleFilter filter);
// The thumbnail's size for a picture of w x h: scaled by min(160 / w, 120 / h, 1),
// rounded down and at least 1.
void ThumbnailSize(LONG w, LONG h, LONG& tw, LONG& th);

struct SheetLayout {
  int Columns = 0;
  int Rows = 0;
  LONG Width = 0;
  LONG Height = 0;  // 0 when it would not fit in 32 bits
};

// The grid for that many pictures: the columns asked for (kept to 1 to 16), or as
// many as there are pictures when they are fewer.
SheetLayout LayOutSheet(std::size_t pictures, int columns);

// Makes the sheet of the thumbnails, in their order, the window's image: 24 bits,
// no selection. False when there is nothing to lay out or its memory cannot be had;
// the image record is unchanged then.
bool InstallContactSheet(TImageWindow& w, const std::vector<Thumbnail>& thumbnails, int columns);
