// Helpers of the image record.
#include "image/imagerecord.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/win/gdi.h"
#include "platform/win/globalmem.h"
#include "platform/win/palettes.h"
#include "platform/win/text.h"

// In 64 bits: a row the size checks allow may still overflow width * bits in 32.
LONG DibRowBytes(LONG width, LONG bitsPerPixel) {
  // 5 pixels of 24 bits are 120 bits, rounded up to 4 units of 32 bits, so 16 bytes.
  return static_cast<LONG>(((static_cast<long long>(width) * bitsPerPixel + 31) / 32) * 4);
}

void InitDibHeader(BITMAPINFOHEADER& header, LONG width, LONG height, WORD bits, WORD colors) {
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bits;
  header.biCompression = BI_RGB;
  // The product is taken in 32 bits and would wrap, so the size must already have passed a check
  // such as ImageSizeFor.
  header.biSizeImage = static_cast<DWORD>(DibRowBytes(width, bits)) * static_cast<DWORD>(height);
  header.biXPelsPerMeter = 0;
  header.biYPelsPerMeter = 0;
  header.biClrUsed = colors;
  header.biClrImportant = colors;
}

void InitDibHeader(BITMAPINFOHEADER& header, LONG width, LONG height, WORD bits) {
  InitDibHeader(header, width, height, bits, 0);
}

void BuildLogPalette(LOGPALETTE* logPalette, const RGBQUAD* colorTable, LONG count) {
  if (!logPalette) return;
  logPalette->palVersion = 0x300;
  // The count is fixed at 256 and every entry is written: those past count turn black, so no
  // colors of an earlier, longer table remain when the block is reused.
  logPalette->palNumEntries = 256;
  if (count < 0) count = 0;
  if (count > 256) count = 256;
  for (LONG i = 0; i < 256; ++i) {
    PALETTEENTRY& e = logPalette->palPalEntry[i];
    if (i < count) {
      e.peRed = colorTable[i].rgbRed;
      e.peGreen = colorTable[i].rgbGreen;
      e.peBlue = colorTable[i].rgbBlue;
    } else {
      e.peRed = e.peGreen = e.peBlue = 0;
    }
    e.peFlags = 0;
  }
}

BYTE* HugeCopy(BYTE* destination, const BYTE* source, LONG count) {
  if (count > 0) std::memmove(destination, source, static_cast<std::size_t>(count));
  return destination;
}

void* AllocGlobalBlock(HGLOBAL& handle, DWORD size) {
  GlobalCompact(size);
  handle = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
  if (!handle) return nullptr;
  void* p = GlobalLock(handle);
  if (!p) {
    GlobalFree(handle);
    handle = 0;
  }
  return p;
}

// rowBytes and imageSize are written only on success. The whole image must fit a LONG: 40000 x
// 40000 at 24 bits has rows of 120000 bytes, 4800000000 in all, and is refused.
bool ImageSizeFor(LONG width, LONG height, LONG bitsPerPixel, LONG& rowBytes, DWORD& imageSize) {
  if (width <= 0 || height <= 0 || bitsPerPixel <= 0) return false;
  long long row = ((static_cast<long long>(width) * bitsPerPixel + 31) / 32) * 4;
  // The row is checked first, so that the product below stays within 63 bits.
  if (row > std::numeric_limits<LONG>::max()) return false;
  long long total = row * height;
  if (total > std::numeric_limits<LONG>::max()) return false;
  rowBytes = static_cast<LONG>(row);
  imageSize = static_cast<DWORD>(total);
  return true;
}

// 0 means no limit; otherwise AllocImageBits refuses larger blocks with null, just as when memory
// runs out.
std::size_t ImageBitsLimit = 0;

namespace {

// A large block comes fresh from the kernel, already zeroed, so calloc does not clear
// it again; asked for in huge pages, its first touch costs one fault per 2 MB instead
// of one per page.
constexpr std::size_t HugePage = std::size_t{2} << 20;

void PreferHugePages(BYTE* block, std::size_t size) {
  if (size < 4 * HugePage) return;
  // The start is rounded up and the end down, so the advice covers only whole huge pages inside
  // the block, never a neighbor's memory. Its result is ignored, since the block holds the same
  // bytes without it.
  const auto start = (reinterpret_cast<std::uintptr_t>(block) + HugePage - 1) & ~(HugePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(HugePage - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// Set by SetMaxImagePixels; until then the environment's limit or the default.
bool LimitSet = false;
unsigned long long Limit = DefaultMaxImagePixels;

// PAXIM_MAX_PIXELS: a whole decimal number; anything else leaves the default.
unsigned long long LimitFromEnvironment() {
  const char* text = std::getenv("PAXIM_MAX_PIXELS");
  if (!text || !*text) return DefaultMaxImagePixels;
  unsigned long long value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return DefaultMaxImagePixels;
    const unsigned digit = static_cast<unsigned>(*p - '0');
    // Tested before the multiplication, because unsigned arithmetic would wrap silently to a wrong
    // limit.
    if (value > (std::numeric_limits<unsigned long long>::max() - digit) / 10) return DefaultMaxImagePixels;
    value = value * 10 + digit;
  }
  // A text of 0 comes back as 0, which ImageSizeAllowed takes as no limit.
  return value;
}

}  // namespace

unsigned long long MaxImagePixels() { return LimitSet ? Limit : LimitFromEnvironment(); }

void SetMaxImagePixels(unsigned long long limit) {
  Limit = limit;
  LimitSet = true;
}

bool ImageSizeAllowed(LONG width, LONG height) {
  const unsigned long long limit = MaxImagePixels();
  // Sizes of 0 or less count as no pixels and pass here; ImageSizeFor is what refuses them.
  const unsigned long long pixels =
      static_cast<unsigned long long>(width > 0 ? width : 0) * static_cast<unsigned long long>(height > 0 ? height : 0);
  return limit == 0 || pixels <= limit;
}

std::string ImageTooLargeMessage(LONG width, LONG height) {
  return FormatText(ImageTooLargeText, static_cast<long>(width), static_cast<long>(height), MaxImagePixels());
}

BYTE* AllocImageBits(std::size_t size) {
  if (size == 0 || (ImageBitsLimit && size > ImageBitsLimit)) return nullptr;
  // Zero-filled: row padding that no reader writes never carries stale memory into a file.
  BYTE* block = static_cast<BYTE*>(std::calloc(1, size));
  if (block) PreferHugePages(block, size);
  return block;
}

void FreeImageBits(BYTE* bits) { std::free(bits); }

LOGPALETTE* AllocLogPalette() { return static_cast<LOGPALETTE*>(std::calloc(1, LogPaletteBytes)); }

void FreeLogPalette(LOGPALETTE* p) { std::free(p); }

// Takes ownership of bits and frees the old block, unless both are the same one. Metadata and
// ImageLoaded are left as they were.
void InstallImage(ImageRecord& w, const BITMAPINFOHEADER& header, const RGBQUAD* colors, DWORD numColors, BYTE* bits) {
  if (w.Bits && w.Bits != bits) FreeImageBits(w.Bits);
  w.Bits = bits;
  w.DibHeader = header;
  w.Width = header.biWidth;
  w.Height = header.biHeight;
  w.Is8Bit = header.biBitCount == 8 ? 1 : 0;
  w.RowBytes = DibRowBytes(w.Width, w.Is8Bit ? 8 : 24);
  w.ImageSize = static_cast<DWORD>(w.RowBytes) * static_cast<DWORD>(w.Height);
  w.NumColors = w.Is8Bit ? std::min<DWORD>(numColors, 256) : 0;
  w.ColorTableSize = 4 * w.NumColors;
  // The whole table is copied, so for an 8-bit picture colors must point to as many entries as
  // ColorTable holds, even when numColors is smaller.
  if (w.Is8Bit && colors != w.ColorTable) std::memcpy(w.ColorTable, colors, sizeof w.ColorTable);
  UpdateImagePalette(w);
}

void InstallImage(ImageRecord& w, Picture&& picture) {
  InstallImage(w, picture.Header, picture.Colors, picture.NumColors, picture.Bits.release());
  w.Metadata = std::move(picture.Metadata);
}

ImageRecord::~ImageRecord() {
  DiscardImage();
  if (Palette) DeleteObject(Palette);
}

// The sizes, the color table and the palette stay; Bits and ImageLoaded tell that no picture is
// left. Bits is set to null so that a second call or the destructor frees nothing twice.
void ImageRecord::DiscardImage() {
  if (Bits) FreeImageBits(Bits);
  Bits = nullptr;
  Metadata = PictureMetadata{};
  ImageLoaded = 0;
}

// The logical palette and the palette handle are made on first need and then reused, which is why
// the entries are set again each time. Returns 1 only when all 256 were set; a 24-bit picture
// returns 0 and leaves an earlier palette alone.
int UpdateImagePalette(ImageRecord& w) {
  if (!w.Is8Bit) return 0;
  if (!w.LogPalette) {
    w.LogPalette.reset(AllocLogPalette());
    if (!w.LogPalette) return 0;
  }
  BuildLogPalette(w.LogPalette.get(), w.ColorTable, static_cast<LONG>(w.NumColors));
  if (!w.Palette) {
    w.Palette = CreatePalette(w.LogPalette.get());
    if (!w.Palette) return 0;
  }
  return SetPaletteEntries(w.Palette, 0, 256, w.LogPalette->palPalEntry) == 256 ? 1 : 0;
}

// The row and image sizes are computed afresh from the dimensions and compared with the stored
// ones. ImageSize may be larger than needed but not smaller, so Height rows of RowBytes stay
// within it.
bool ImageRecordSound(const ImageRecord& w) {
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  return w.ImageLoaded && w.Bits && w.NumColors <= 256 &&
         ImageSizeFor(w.Width, w.Height, w.Is8Bit ? 8 : 24, rowBytes, imageSize) && rowBytes == w.RowBytes &&
         imageSize <= w.ImageSize;
}

BYTE LargestIndex(const BYTE* bits, LONG rowBytes, LONG width, LONG height) {
  BYTE largest = 0;
  for (LONG y = 0; y < height; ++y) {
    const BYTE* row = bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes);
    // Only width bytes of each row are examined, so padding cannot raise the result; an empty
    // block gives 0.
    for (LONG x = 0; x < width; ++x) largest = row[x] > largest ? row[x] : largest;
  }
  return largest;
}
