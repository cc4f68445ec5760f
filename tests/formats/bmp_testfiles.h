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
  LONG height = 3;              // negative: rows top-down in the file (Windows form)
  std::vector<RGBQUAD> colors;  // written as the color table
  // Pixels top-down, left to right: palette indexes, or B, G, R for 24 bits.
  std::vector<BYTE> pixels;
  DWORD clrUsed = 0;
  DWORD compression = 0;
  WORD planes = 1;
  DWORD gap = 0;         // bytes between the color table and the rows
  long truncateTo = -1;  // cut the file to this many bytes
  bool setOffBits = false;
  DWORD offBits = 0;  // used when setOffBits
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

// A file of any header size and pixel form, put together from its parts: the file
// header, the info header, afterHeader (mask words, a color table), then data at
// bfOffBits.
struct BmpParts {
  DWORD headerSize = 40;  // 12: the OS/2 1.x fields; else the Windows fields, cut or zero-padded
  LONG width = 1;
  LONG height = 1;
  WORD planes = 1;
  WORD bits = 8;
  DWORD compression = 0;
  DWORD clrUsed = 0;
  DWORD masks[4]{};  // red, green, blue, alpha at offset 40 of a header of 52 bytes or more
  std::vector<BYTE> afterHeader;
  std::vector<BYTE> data;
};
std::vector<BYTE> MakeBmpFromParts(const BmpParts& parts);

// Little-endian 32-bit words, as mask words after a header.
std::vector<BYTE> Words(std::initializer_list<DWORD> words);
// Color table entries of 3 or 4 bytes.
std::vector<BYTE> ColorBytes(const std::vector<RGBQUAD>& colors, int entrySize);
// 16- or 32-bit pixel values given top-down, as file rows padded to 4 bytes: bottom
// row first, or top row first when height is negative.
std::vector<BYTE> PackPixels(const std::vector<DWORD>& topDown, LONG width, LONG height, int bits);

// 0xRRGGBB of the record's pixel (x, y), y counted from the top of the picture.
std::uint32_t RecordRgb(const TImageWindow& w, LONG x, LONG y);
// The record's pixel values top-down: indexes for 8 bits, B, G, R for 24.
std::vector<BYTE> RecordPixels(const TImageWindow& w);

// count colors that differ from one another.
std::vector<RGBQUAD> DistinctColors(int count);

}  // namespace bmptest
