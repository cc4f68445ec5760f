// The 18-byte Targa file header and what it says about the rest of the file.
#pragma once
#include <cstddef>

#include "platform/win/types.h"

inline constexpr std::size_t TargaHeaderBytes = 18;

struct TargaHeader {
  BYTE IdLength = 0;
  BYTE ColorMapType = 0;
  BYTE ImageType = 0;
  WORD FirstIndex = 0;
  WORD MapLength = 0;
  BYTE MapEntrySize = 0;
  WORD XOrigin = 0;
  WORD YOrigin = 0;
  WORD Width = 0;
  WORD Height = 0;
  BYTE PixelSize = 0;
  BYTE Descriptor = 0;
};

// Multi-byte fields are little-endian.
TargaHeader DecodeTargaHeader(const BYTE* bytes);
void EncodeTargaHeader(const TargaHeader& header, BYTE* bytes);

// The kind of pixel stored in the file.
enum class TargaPixels { Index, Gray, Rgb16, Rgb24, Rgb32 };

// What to do with a color map that follows the ID field.
enum class TargaMapUse {
  None,     // there is none
  Palette,  // it becomes the color table (at most 256 entries, from index 0)
  Skip,     // a true-color file's map: its bytes are passed over
};

struct TargaLayout {
  TargaPixels Pixels = TargaPixels::Index;
  bool RunLength = false;
  bool TopDown = false;
  bool RightToLeft = false;  // descriptor bit 4: pixels stored from the right
  TargaMapUse Map = TargaMapUse::None;
  long MapBytes = 0;   // bytes of the color map in the file
  int PixelBytes = 1;  // bytes of one pixel in the file
};

// The first checks: null when the header describes a file the reader takes, else the
// message that refuses it. Fills layout.
const char* CheckTargaFormat(const TargaHeader& header, TargaLayout& layout);
// Where the pixel data starts: after the header, the ID field and the color map.
long long TargaPixelDataOffset(const TargaHeader& header, const TargaLayout& layout);
// The fewest bytes that the pixel data of a whole file takes: every pixel of a plain
// file; for a run-length one, a run packet (its header and one pixel) for each 128
// pixels, the most one packet gives.
long long TargaLeastPixelBytes(const TargaHeader& header, const TargaLayout& layout);
// The checks of a color map that becomes the color table (run after the ID field has
// been passed): null when it can be read, else the message.
const char* CheckTargaColorMap(const TargaHeader& header, const TargaLayout& layout);
