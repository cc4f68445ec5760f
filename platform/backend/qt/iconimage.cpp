/*
 * Copies 32-bit icon pixels row by row into a Qt image, and gives an empty icon when the size is
 * not positive or pixels are lacking.
 */
#include "platform/backend/qt/iconimage.h"

#include <QImage>
#include <QPixmap>
#include <cstring>

namespace qtbackend {

QIcon IconFromResource(const IconResource& icon) {
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.pixels.size() < static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height))
    return QIcon();
  QImage image(icon.width, icon.height, QImage::Format_ARGB32);
  for (int y = 0; y < icon.height; ++y) {
    // Source rows are packed without padding, so row y starts at y * width.
    std::memcpy(image.scanLine(y), icon.pixels.data() + static_cast<size_t>(y) * icon.width,
                static_cast<size_t>(icon.width) * 4);
  }
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace qtbackend
