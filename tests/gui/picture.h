// Test pictures whose every pixel tells where it is: red and green the low bytes of
// x and y, blue their high nibbles (so up to 4096 x 4096).
#pragma once
#include <QImage>
#include <string>

namespace gui {

QRgb PixelAt(int x, int y);
QPoint WhereFrom(QRgb pixel);
// Writes the picture as a 24-bit Windows bitmap and returns it as an image.
QImage WritePicture(const std::string& path, int width, int height);

}  // namespace gui
