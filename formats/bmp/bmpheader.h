// The info header of a bitmap file in every size the reader knows (OS/2 1.x, OS/2
// 2.x, Windows 40, 52, 56, V4 and V5), decoded from its bytes, and the checks that
// tell how the file's pixels are stored.
#pragma once
#include "platform/win/types.h"

namespace bmp {

// The longest header read (V5); a longer one is not a bitmap header.
inline constexpr DWORD MaxInfoHeaderSize = 124;

enum class BmpHeaderForm {
  Os2v1,    // 12 bytes: 16-bit sizes, 3-byte color entries
  Os2v2,    // 16 to 64 bytes: the fields it shares with the Windows form
  Windows,  // 40, 52, 56, 108 or 124 bytes
};

// Whether the reader knows a header of that size, and as which form.
bool KnownInfoHeaderSize(DWORD size);
BmpHeaderForm InfoHeaderForm(DWORD size);

struct BmpInfo {
  BmpHeaderForm Form = BmpHeaderForm::Windows;
  DWORD HeaderSize = 0;
  LONG Width = 0;
  LONG Height = 0;  // as stored: negative for rows top-down
  WORD Planes = 1;
  int Bits = 0;
  DWORD Compression = BI_RGB;
  LONG XPelsPerMeter = 0;
  LONG YPelsPerMeter = 0;
  DWORD ClrUsed = 0;
  DWORD ClrImportant = 0;
  // Red, green and blue masks, when the header is long enough to carry them.
  bool HeaderHasMasks = false;
  DWORD Masks[3]{};
};

// bytes holds the whole header, size bytes (a known size); fields past a short
// OS/2 2.x header read as 0.
BmpInfo DecodeInfoHeader(const BYTE* bytes, DWORD size);

// How the pixels are stored.
enum class BmpPixels {
  Indexed,    // 1, 4 or 8 bits, plain rows
  Rle8,       // run-length, 8 bits
  Rle4,       // run-length, 4 bits
  Rgb24,      // blue, green, red
  BitFields,  // 16 or 32 bits, masks from the header, after it, or the default layout
};

struct BmpLayout {
  BmpPixels Pixels = BmpPixels::Indexed;
  // Mask words that follow the header (only after a 40-byte header): 0, 3 or 4.
  int MaskWordsAfterHeader = 0;
  // Bytes per color table entry: 3 for OS/2 1.x, 4 for the others.
  int EntrySize = 4;
};

// Null when the reader takes the file, else the message (with %s) that refuses it.
const char* CheckBmpFormat(const BmpInfo& info, BmpLayout& layout);

}  // namespace bmp
