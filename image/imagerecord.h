// Helpers of the image record shared by readers, writers and editing operations.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "image/metadata.h"
#include "platform/win/types.h"

// The logical palette's block (AllocLogPalette), freed by its owner.
void FreeLogPalette(LOGPALETTE* p);
struct LogPaletteDeleter {
  void operator()(LOGPALETTE* p) const { FreeLogPalette(p); }
};
using LogPaletteBlock = std::unique_ptr<LOGPALETTE, LogPaletteDeleter>;

// The image record: the one picture the program holds, with the palette that shows
// it. The main window holds it (TImageWindow derives from it); all members but the
// palette's are valid only while ImageLoaded is set.
struct ImageRecord {
  std::int16_t ImageLoaded = 0;
  LONG Width = 0;
  LONG Height = 0;
  // DibHeader is directly followed by ColorTable, so that its address serves as a
  // BITMAPINFO with room for 256 colors (checked by the constructor).
  BITMAPINFOHEADER DibHeader{};
  RGBQUAD ColorTable[256]{};
  BYTE* Bits = nullptr;
  DWORD ImageSize = 0;
  LONG RowBytes = 0;
  DWORD NumColors = 0;
  DWORD ColorTableSize = 0;
  std::int16_t Is8Bit = 0;
  LogPaletteBlock LogPalette;
  HPALETTE Palette = nullptr;
  std::int16_t UsePalIndices = 0;
  // What the file said besides the pixels; kept through edits, written back by the
  // formats that have a place for it.
  PictureMetadata Metadata;

  ImageRecord() = default;
  // The record owns its pixel block, palette and palette block.
  ~ImageRecord();
  ImageRecord(const ImageRecord&) = delete;
  ImageRecord& operator=(const ImageRecord&) = delete;

  // Frees the pixel block and the metadata and clears ImageLoaded (no image afterwards).
  void DiscardImage();
};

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

// The image size limit: the most pixels a picture may have, 2^28 unless the
// environment variable PAXIM_MAX_PIXELS gives another number (0: no limit) or
// SetMaxImagePixels has set one (the converter's --max-pixels). Not a saved option.
constexpr unsigned long long DefaultMaxImagePixels = 1ull << 28;
unsigned long long MaxImagePixels();
void SetMaxImagePixels(unsigned long long limit);
// Every reader checks its header's width and height (positive) against it before it
// allocates anything for the picture, and so do the operations that make a new one.
bool ImageSizeAllowed(LONG width, LONG height);
// The message for a picture over the limit.
std::string ImageTooLargeMessage(LONG width, LONG height);
constexpr const char* ImageTooLargeText = "Image too large: %ld x %ld pixels (limit %llu).";

// The pixel block: AllocImageBits gives null when the size cannot be had.
BYTE* AllocImageBits(std::size_t size);
// Blocks larger than this are refused as if the heap were full (0: no limit); lets
// tests reach the out-of-memory paths.
extern std::size_t ImageBitsLimit;
void FreeImageBits(BYTE* bits);
// A pixel block owned until it is installed (release()) or the owner ends.
struct ImageBitsDeleter {
  void operator()(BYTE* p) const { FreeImageBits(p); }
};
using ImageBitsBlock = std::unique_ptr<BYTE, ImageBitsDeleter>;

// A picture of its own, as a reader returns it: the header (8 or 24 bits, a
// positive width and height), the whole 256-entry color table with NumColors in
// use (8 bits only), and the pixel block of the header's rows.
struct Picture {
  BITMAPINFOHEADER Header{};
  RGBQUAD Colors[256]{};
  DWORD NumColors = 0;
  ImageBitsBlock Bits;
  PictureMetadata Metadata;
};

// Size of the logical palette block: 256 entries.
constexpr std::size_t LogPaletteBytes = 4 + 256 * 4;
LOGPALETTE* AllocLogPalette();
void FreeLogPalette(LOGPALETTE* p);

// Installs a new picture into the window's image record: frees the old pixel block,
// takes bits (a block of AllocImageBits holding the header's rows), stores the header
// and sets Width, Height, RowBytes, ImageSize and Is8Bit from it; for an 8-bit
// picture copies the whole 256-entry table colors into ColorTable (colors may be
// ColorTable itself) with numColors of them in use, for a 24-bit one sets no colors;
// then updates the palette (UpdateImagePalette). The header says 8 or 24 bits per pixel and a positive
// width and height. ImageLoaded is the caller's to set.
void InstallImage(ImageRecord& w, const BITMAPINFOHEADER& header, const RGBQUAD* colors, DWORD numColors, BYTE* bits);
// The record's metadata stays (an edit keeps it); a caller that makes a new picture
// clears it.
// The same for a picture a reader returned; the picture's block and metadata pass to
// the record.
void InstallImage(ImageRecord& w, Picture&& picture);

// Makes LogPalette and Palette follow ColorTable for an 8-bit image, creating them
// when missing; 0 for a 24-bit image or when they cannot be had.
int UpdateImagePalette(ImageRecord& w);

// Whether the record holds an image that describes its own pixel block: loaded, with
// a block, a positive size, 8 or 24 bits, rows of DibRowBytes and at most 256 colors.
bool ImageRecordSound(const ImageRecord& w);
// Writers refuse an unsound record with this text.
constexpr const char* UnsoundImageText = "There is no image to save, or it is damaged.";

// The largest pixel value of an 8-bit block of height rows (width bytes used of each).
BYTE LargestIndex(const BYTE* bits, LONG rowBytes, LONG width, LONG height);
