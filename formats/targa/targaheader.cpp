/*
 * Turns the 18 header bytes into fields and back, and works out from the fields how the rest of
 * the file is to be read. CheckTargaFormat has to come first, because the offset, size and color
 * map functions rely on the layout it fills. That layout counts only when the result is null: a
 * refusal can leave it partly filled. Nothing here reads the file or reports; refusals go back as
 * message texts.
 */
#include "formats/targa/targaheader.h"

#include "formats/targa/targacolormap.h"
#include "formats/targa/targamessages.h"

namespace {

WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

void PutWord(BYTE* p, WORD value) {
  p[0] = static_cast<BYTE>(value & 0xFF);
  p[1] = static_cast<BYTE>(value >> 8);
}

}  // namespace

TargaHeader DecodeTargaHeader(const BYTE* bytes) {
  TargaHeader h;
  h.IdLength = bytes[0];
  h.ColorMapType = bytes[1];
  h.ImageType = bytes[2];
  h.FirstIndex = Word(bytes + 3);
  h.MapLength = Word(bytes + 5);
  h.MapEntrySize = bytes[7];
  h.XOrigin = Word(bytes + 8);
  h.YOrigin = Word(bytes + 10);
  h.Width = Word(bytes + 12);
  h.Height = Word(bytes + 14);
  h.PixelSize = bytes[16];
  h.Descriptor = bytes[17];
  return h;
}

void EncodeTargaHeader(const TargaHeader& h, BYTE* bytes) {
  bytes[0] = h.IdLength;
  bytes[1] = h.ColorMapType;
  bytes[2] = h.ImageType;
  PutWord(bytes + 3, h.FirstIndex);
  PutWord(bytes + 5, h.MapLength);
  bytes[7] = h.MapEntrySize;
  PutWord(bytes + 8, h.XOrigin);
  PutWord(bytes + 10, h.YOrigin);
  PutWord(bytes + 12, h.Width);
  PutWord(bytes + 14, h.Height);
  bytes[16] = h.PixelSize;
  bytes[17] = h.Descriptor;
}

const char* CheckTargaFormat(const TargaHeader& h, TargaLayout& layout) {
  // 15-bit pixels are stored in 16 bits; the top bit is not used.
  const int pixelSize = h.PixelSize == 15 ? 16 : h.PixelSize;
  const int bytesPerPixel = pixelSize / 8;
  // With 15 already turned into 16, only 8, 16, 24 and 32 bits pass; the descriptor's top two bits
  // must be clear.
  if (h.ColorMapType > 1 || pixelSize % 8 != 0 || bytesPerPixel < 1 || bytesPerPixel > 4 || (h.Descriptor & 0xC0) != 0)
    return TargaInvalid;

  int type = h.ImageType;
  // Run-length types lie 8 above the plain ones: 10 becomes 2 with RunLength set. A type of 8 is
  // not reduced, so the switch refuses it.
  layout.RunLength = type > 8;
  if (layout.RunLength) type -= 8;
  const bool hasMap = h.ColorMapType == 1;
  // A map type of 1 promises entries.
  if (hasMap && h.MapLength == 0) return TargaInvalid;

  switch (type) {
    case 1:
      if (bytesPerPixel != 1 || !hasMap) return TargaInvalid;
      layout.Pixels = TargaPixels::Index;
      break;
    case 2:
      if (bytesPerPixel == 2)
        layout.Pixels = TargaPixels::Rgb16;
      else if (bytesPerPixel == 3)
        layout.Pixels = TargaPixels::Rgb24;
      else if (bytesPerPixel == 4)
        layout.Pixels = TargaPixels::Rgb32;
      else
        return TargaInvalid;
      break;
    case 3:
      if (bytesPerPixel != 1) return TargaInvalid;
      layout.Pixels = TargaPixels::Gray;
      break;
    default:
      return TargaInvalid;
  }
  if (h.Width == 0 || h.Height == 0) return TargaInvalid;

  layout.PixelBytes = bytesPerPixel;
  layout.TopDown = (h.Descriptor & 0x20) != 0;
  layout.RightToLeft = (h.Descriptor & 0x10) != 0;
  if (!hasMap) {
    layout.Map = TargaMapUse::None;
    layout.MapBytes = 0;
  } else {
    // True-color pixels do not index the map, so it is passed over.
    const bool indexes = layout.Pixels == TargaPixels::Index || layout.Pixels == TargaPixels::Gray;
    // Gray samples index a map when the file has one, so such a file must pass the palette checks
    // too.
    layout.Map = indexes ? TargaMapUse::Palette : TargaMapUse::Skip;
    layout.MapBytes = static_cast<long>(h.MapLength) * ((h.MapEntrySize + 7) / 8);
  }
  return nullptr;
}

long long TargaPixelDataOffset(const TargaHeader& h, const TargaLayout& layout) {
  return static_cast<long long>(TargaHeaderBytes) + h.IdLength + layout.MapBytes;
}

long long TargaLeastPixelBytes(const TargaHeader& h, const TargaLayout& layout) {
  // Widened before multiplying, since 65535 x 65535 does not fit a 32-bit int.
  const long long pixels = static_cast<long long>(h.Width) * h.Height;
  if (!layout.RunLength) return pixels * layout.PixelBytes;
  // Rounded up to whole packets: 300 pixels of 3 bytes take at least 3 packets of 4 bytes, so 12
  // bytes.
  return (pixels + 127) / 128 * (1 + layout.PixelBytes);
}

const char* CheckTargaColorMap(const TargaHeader& h, const TargaLayout& layout) {
  if (layout.Map != TargaMapUse::Palette) return nullptr;
  // The color table holds 256 entries and is filled from index 0, so a longer or shifted map is
  // refused.
  if (h.MapLength > 256 || h.FirstIndex != 0) return TargaColormapTooLarge;
  if (!TargaMapEntrySizeSupported(h.MapEntrySize)) return TargaColormapFormat;
  return nullptr;
}
