// Helpers of the image record shared by readers, writers and editing operations.
#pragma once
#include <cstddef>
#include <memory>

#include "platform/win/types.h"

class TImageWindow;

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
// A pixel block owned until it is installed (release()) or the owner ends.
struct ImageBitsDeleter {
  void operator()(BYTE* p) const { FreeImageBits(p); }
};
using ImageBitsBlock = std::unique_ptr<BYTE, ImageBitsDeleter>;

// Size of the logical palette block: 256 entries.
constexpr std::size_t LogPaletteBytes = 4 + 256 * 4;
LOGPALETTE* AllocLogPalette();
void FreeLogPalette(LOGPALETTE* p);

// Installs a new picture into the window's image record: frees the old pixel block,
// takes bits (a block of AllocImageBits holding the header's rows), stores the header
// and sets Width, Height, RowBytes, ImageSize and Is8Bit from it; for an 8-bit
// picture copies the whole 256-entry table colors into ColorTable (colors may be
// ColorTable itself) with numColors of them in use, for a 24-bit one sets no colors;
// then updates the palette. The header says 8 or 24 bits per pixel and a positive
// width and height. ImageLoaded is the caller's to set.
void InstallImage(TImageWindow& w, const BITMAPINFOHEADER& header, const RGBQUAD* colors, DWORD numColors,
                  BYTE* bits);

// Whether the record holds an image that describes its own pixel block: loaded, with
// a block, a positive size, 8 or 24 bits, rows of DibRowBytes and at most 256 colors.
bool ImageRecordSound(const TImageWindow& w);
// The check every writer runs first: true for a sound record, else the error box with
// UnsoundImageText and false.
bool CheckImageForSave(const TImageWindow& w);
constexpr const char* UnsoundImageText = "There is no image to save, or it is damaged.";
