// The checks a pasted block passes before it may replace the image.
#include "edit/pasteddib.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "image/imagerecord.h"

PastedDibCheck CheckPastedDib(const BYTE* block, std::size_t size, PastedDibLayout& layout) {
  if (!block || size < sizeof(BITMAPINFOHEADER)) return PastedDibCheck::Short;
  std::memcpy(&layout.Header, block, sizeof(BITMAPINFOHEADER));
  const BITMAPINFOHEADER& h = layout.Header;
  const WORD bits = h.biBitCount;
  if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB || (bits != 8 && bits != 24) ||
      h.biClrUsed > 256 || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min())
    return PastedDibCheck::Unsupported;

  layout.Width = h.biWidth;
  layout.TopDown = h.biHeight < 0;
  layout.Height = layout.TopDown ? -h.biHeight : h.biHeight;
  // An 8-bit block without a count has all 256 entries; a 24-bit one may carry a
  // table too, which its rows follow.
  layout.TableColors = bits == 8 && h.biClrUsed == 0 ? 256 : h.biClrUsed;
  layout.NumColors = bits == 8 ? layout.TableColors : 0;
  layout.BitsOffset = sizeof(BITMAPINFOHEADER) + 4 * static_cast<std::size_t>(layout.TableColors);
  // Dimensions whose rows cannot even be counted in 32 bits cannot fit in any block.
  if (!ImageSizeFor(layout.Width, layout.Height, bits, layout.RowBytes, layout.ImageSize)) return PastedDibCheck::Short;
  if (size < layout.BitsOffset || size - layout.BitsOffset < layout.ImageSize) return PastedDibCheck::Short;
  return PastedDibCheck::Usable;
}
