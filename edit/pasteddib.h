// The layout of a CF_DIB block taken from the clipboard, checked against the block's
// length before anything is read from it.
#pragma once
#include <cstddef>

#include "platform/win/types.h"

// Where a pasted block holds its parts. Rows are RowBytes apart; with TopDown the
// first row in the block is the picture's top row.
struct PastedDibLayout {
  BITMAPINFOHEADER Header{};
  LONG Width = 0;
  LONG Height = 0;  // positive
  bool TopDown = false;
  DWORD NumColors = 0;    // entries the picture uses (8-bit only)
  DWORD TableColors = 0;  // entries the block holds before its rows
  std::size_t BitsOffset = 0;
  LONG RowBytes = 0;
  DWORD ImageSize = 0;
};

enum class PastedDibCheck {
  Usable,
  Short,        // shorter than its header, color table and rows
  Unsupported,  // another header size, compression, colors, size or bit count
};

// Reads the header of a block of size bytes and says whether the block can become
// the image: a 40-byte header, uncompressed, 8 or 24 bits, a width and height other
// than 0 (a negative height: rows top-down), at most 256 colors, and a block long
// enough for the colors and rows. The layout is filled as far as the checks got.
PastedDibCheck CheckPastedDib(const BYTE* block, std::size_t size, PastedDibLayout& layout);
