// The XWD format as xwd writes it: a header of big-endian 32-bit fields, the window
// name, the colormap, then the pixels in the server's byte order.
#include <cstdint>

#include "gui/harness.h"

namespace gui {

namespace {

// Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or more
// would shift into the sign bit.
std::uint32_t Be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Scales a masked channel to 0..255.
int Channel(std::uint32_t pixel, std::uint32_t mask) {
  // An empty mask has no set bit, so the loop below would never find one and would shift past the
  // word's width.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  // A 5-6-5 green mask 0x07E0 gives shift 5 and max 63, so a field of 63 becomes 255 and 32
  // becomes 129.
  const std::uint32_t max = mask >> shift;
  return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

// The order is the format: each value is the index of a 32-bit header field, so FieldCount (20)
// makes 80 bytes the least that can be read.
enum Field {
  HeaderSize,
  FileVersion,
  PixmapFormat,
  PixmapDepth,
  PixmapWidth,
  PixmapHeight,
  XOffset,
  ByteOrder,
  BitmapUnit,
  BitmapBitOrder,
  BitmapPad,
  BitsPerPixel,
  BytesPerLine,
  VisualClass,
  RedMask,
  GreenMask,
  BlueMask,
  BitsPerRgb,
  ColormapEntries,
  NColors,
  FieldCount
};

}  // namespace

// Returns a null image for input that is too short, unsupported or inconsistent.
QImage DecodeXwd(const std::vector<unsigned char>& bytes) {
  if (bytes.size() < FieldCount * 4) return QImage();
  std::uint32_t f[FieldCount];
  for (int i = 0; i < FieldCount; ++i) f[i] = Be32(bytes.data() + i * 4);
  const std::uint64_t headerSize = f[HeaderSize];
  const std::uint64_t width = f[PixmapWidth], height = f[PixmapHeight];
  const std::uint64_t bpp = f[BitsPerPixel], bytesPerLine = f[BytesPerLine];
  // Only the ZPixmap images of TrueColor and DirectColor visuals, as a 24-bit server gives.
  if (f[FileVersion] != 7 || f[PixmapFormat] != 2 || (bpp != 32 && bpp != 24 && bpp != 16)) return QImage();
  // Rows may be padded but not shorter than their pixels: 1023 pixels at 32 bits need 4092 bytes.
  // The size bound also keeps the int casts below exact.
  if (width == 0 || height == 0 || width > 16384 || height > 16384 || bytesPerLine < width * bpp / 8) return QImage();
  // The header size already covers the window name; each colormap entry takes 12 bytes. The 64-bit
  // sums cannot wrap, so the length check holds for every field value.
  const std::uint64_t pixelsAt = headerSize + std::uint64_t{f[NColors]} * 12;
  if (pixelsAt + bytesPerLine * height > bytes.size()) return QImage();
  const bool msbFirst = f[ByteOrder] == 1;
  const std::uint32_t red = f[RedMask], green = f[GreenMask], blue = f[BlueMask];
  const int pixelBytes = static_cast<int>(bpp / 8);
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  for (std::uint64_t y = 0; y < height; ++y) {
    const unsigned char* row = bytes.data() + pixelsAt + y * bytesPerLine;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    for (std::uint64_t x = 0; x < width; ++x) {
      const unsigned char* p = row + x * pixelBytes;
      std::uint32_t v = 0;
      for (int b = 0; b < pixelBytes; ++b) {
        // Bytes 11 22 33 (hex) give 0x112233 when the most significant comes first, otherwise
        // 0x332211.
        v |= msbFirst ? std::uint32_t{p[b]} << (8 * (pixelBytes - 1 - b)) : std::uint32_t{p[b]} << (8 * b);
      }
      out[x] = qRgb(Channel(v, red), Channel(v, green), Channel(v, blue));
    }
  }
  return image;
}

bool SamePixels(const QImage& a, const QImage& b) {
  // Two null images count as equal; a null one never matches a real picture.
  if (a.size() != b.size() || a.isNull()) return a.isNull() && b.isNull();
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col)
      if ((p[col] & 0xFFFFFF) != (q[col] & 0xFFFFFF)) return false;
  }
  return true;
}

}  // namespace gui
