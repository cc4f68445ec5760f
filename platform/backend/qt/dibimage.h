// CF_DIB blocks (BITMAPINFOHEADER, color table, bottom-up rows) and Qt images, for
// the clipboard.
#pragma once
#include <QByteArray>
#include <QImage>
#include <vector>

#include "platform/win/types.h"

namespace qtbackend {

// The picture of a CF_DIB of 1, 4, 8 or 24 bits (uncompressed); a null image when the
// block is malformed or too short for what its header claims.
QImage ImageFromDib(const std::vector<BYTE>& dib);
// A CF_DIB of the image: 8 bits with its colors when it is indexed (at most 256
// colors), 24 bits otherwise. Samples are reduced to 8 bits (16-bit ones keep their
// high byte) and alpha is composited over white, c' = (c a + 255 (255 - a) + 127) / 255,
// as the PNG reader does. Empty for a null image.
std::vector<BYTE> DibFromImage(const QImage& image);
// A BMP file (BITMAPFILEHEADER + the block) and back; empty when malformed.
QByteArray BmpFileFromDib(const std::vector<BYTE>& dib);
std::vector<BYTE> DibFromBmpFile(const QByteArray& file);

}  // namespace qtbackend
