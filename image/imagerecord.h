// Helpers of the image record shared by readers, writers and editing operations.
#pragma once
#include <cstddef>

#include "platform/win/types.h"

// Row size in bytes, padded to a multiple of 4: ((width * bits + 31) / 32) * 4.
LONG DibRowBytes(LONG width, LONG bitsPerPixel);
void InitDibHeader(BITMAPINFOHEADER& header, LONG width, LONG height, WORD bits, WORD colors);
void InitDibHeader(BITMAPINFOHEADER& header, LONG width, LONG height, WORD bits);
void BuildLogPalette(LOGPALETTE* logPalette, const RGBQUAD* colorTable, LONG count);
BYTE* HugeCopy(BYTE* destination, const BYTE* source, LONG count);
void* AllocGlobalBlock(HGLOBAL& handle, DWORD size);

// Checked size arithmetic: the row size and the image size of width x height pixels of
// that many bits, or false when they cannot be formed (non-positive or overflowing 32 bits).
bool ImageSizeFor(LONG width, LONG height, LONG bitsPerPixel, LONG& rowBytes, DWORD& imageSize);

// The pixel block: AllocImageBits gives null when the size cannot be had.
BYTE* AllocImageBits(std::size_t size);
void FreeImageBits(BYTE* bits);

// Size of the logical palette block: 256 entries.
constexpr std::size_t LogPaletteBytes = 4 + 256 * 4;
LOGPALETTE* AllocLogPalette();
void FreeLogPalette(LOGPALETTE* p);
