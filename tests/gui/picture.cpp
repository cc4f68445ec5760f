/*
 * Encodes each pixel's coordinates in its colour, decodes them again, and writes a bitmap of such
 * pixels while building the same picture in memory.
 */
#include "gui/picture.h"

#include <cstdint>
#include <fstream>

namespace gui {

// For x = 300, y = 5 this gives red 44, green 5 and blue 16, from which WhereFrom gets back 256 +
// 44 and 5.
QRgb PixelAt(int x, int y) { return qRgb(x & 255, y & 255, ((x >> 8) << 4) | (y >> 8)); }

QPoint WhereFrom(QRgb p) { return QPoint(((qBlue(p) >> 4) << 8) | qRed(p), ((qBlue(p) & 15) << 8) | qGreen(p)); }

QImage WritePicture(const std::string& path, int width, int height) {
  // Bitmap rows are padded to a multiple of 4 bytes: width 127 needs 381, so 384 are written.
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const std::uint32_t bitsSize = static_cast<std::uint32_t>(rowBytes) * static_cast<std::uint32_t>(height);
  std::ofstream out(path, std::ios::binary);
  auto u16 = [&](std::uint32_t v) { out.put(static_cast<char>(v & 255)).put(static_cast<char>((v >> 8) & 255)); };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  u16(0x4D42);
  u32(14 + 40 + bitsSize);
  u32(0);
  u32(14 + 40);
  u32(40);
  u32(static_cast<std::uint32_t>(width));
  u32(static_cast<std::uint32_t>(height));
  u16(1);
  u16(24);
  for (int i = 0; i < 6; ++i) u32(0);
  QImage image(width, height, QImage::Format_RGB32);
  std::string row(static_cast<size_t>(rowBytes), '\0');
  // A positive height in the header means the bottom row comes first.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const QRgb p = PixelAt(x, y);
      row[static_cast<size_t>(x) * 3] = static_cast<char>(qBlue(p));
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(qGreen(p));
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(qRed(p));
      image.setPixel(x, y, p);
    }
    out.write(row.data(), rowBytes);
  }
  return image;
}

}  // namespace gui
