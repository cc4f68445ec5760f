// Bitmap files made byte by byte for the tests (independent of the writer), a
// reader of the headers the writer produced, and the pixels of the image record.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/imagewindow.h"

namespace bmptest {

struct BmpLayout {
  bool os2 = false;
  int bits = 8;
  LONG width = 4;
  LONG height = 3;  // negative: rows top-down in the file (Windows form)
  std::vector<RGBQUAD> colors;  // written as the color table
  // Pixels top-down, left to right: palette indexes, or B, G, R for 24 bits.
  std::vector<BYTE> pixels;
  DWORD clrUsed = 0;
  DWORD compression = 0;
  WORD planes = 1;
  DWORD gap = 0;          // bytes between the color table and the rows
  long truncateTo = -1;   // cut the file to this many bytes
  bool setOffBits = false;
  DWORD offBits = 0;      // used when setOffBits
};

std::vector<BYTE> MakeBmp(const BmpLayout& layout);

struct ParsedBmp {
  bool ok = false;
  DWORD bfSize = 0, bfOffBits = 0, headerSize = 0;
  LONG width = 0, height = 0;
  int bits = 0;
  DWORD clrUsed = 0, clrImportant = 0, sizeImage = 0, compression = 0;
  WORD planes = 0;
  std::vector<RGBQUAD> colors;  // as many entries as fit before bfOffBits
  std::vector<BYTE> rowData;    // the bytes from bfOffBits on
};

ParsedBmp ParseBmp(const std::vector<BYTE>& file);

// 0xRRGGBB of the record's pixel (x, y), y counted from the top of the picture.
std::uint32_t RecordRgb(const TImageWindow& w, LONG x, LONG y);
// The record's pixel values top-down: indexes for 8 bits, B, G, R for 24.
std::vector<BYTE> RecordPixels(const TImageWindow& w);

// count colors that differ from one another.
std::vector<RGBQUAD> DistinctColors(int count);

}  // namespace bmptest
