/*
 * Converts between CF_DIB blocks, Qt images and BMP files, all in memory. Blocks coming in,
 * whether from the clipboard or cut out of a BMP file, go through one layout check that turns the
 * header into offsets and a row size; the pixel loops rely on that check and test no bounds
 * themselves. In the other direction the image is first reduced to either indexed 8-bit or opaque
 * RGB, then written behind a fresh header as bottom-up rows. The BMP functions add or strip the
 * file header around the same block.
 */
#include "platform/backend/qt/dibimage.h"

#include <cstdint>
#include <cstring>

namespace qtbackend {

namespace {

// Layout of a CF_DIB that this code can read, checked against the block's size.
struct DibLayout {
  // A copy of the header, so that its fields can be read whatever the alignment of the block.
  BITMAPINFOHEADER header;
  int width = 0, height = 0;  // height positive
  bool topDown = false;
  std::uint64_t colors = 0;  // entries in the color table
  std::uint64_t colorsOffset = 0;
  std::uint64_t bitsOffset = 0;
  std::uint64_t rowBytes = 0;
};

// Fills out and returns true when the header, color table and all rows lie inside size bytes. On
// false, out may be partly filled and must not be used. Sizes and offsets are computed in 64 bits,
// so that large header values cannot wrap before they are compared with size.
bool ReadLayout(const BYTE* data, std::uint64_t size, DibLayout& out) {
  if (size < sizeof(BITMAPINFOHEADER)) return false;
  std::memcpy(&out.header, data, sizeof(BITMAPINFOHEADER));
  const BITMAPINFOHEADER& h = out.header;
  // Headers longer than BITMAPINFOHEADER pass too; their extra fields are skipped, because the
  // color table is looked for at biSize.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size) return false;
  if (h.biCompression != BI_RGB || h.biPlanes != 1) return false;
  const int bits = h.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
  // INT32_MIN has no positive counterpart in 32 bits, so negating it below would overflow.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  out.width = h.biWidth;
  out.topDown = h.biHeight < 0;
  out.height = out.topDown ? -h.biHeight : h.biHeight;
  if (out.width > 32768 || out.height > 32768) return false;
  const std::uint64_t maxColors = bits <= 8 ? (1u << bits) : 0;
  // A biClrUsed of zero stands for the full table: 16 entries at 4 bits, none at 24. A 24-bit
  // block can still carry a table, and its entries have to be counted because they push the pixels
  // back.
  out.colors = h.biClrUsed ? std::min<std::uint64_t>(h.biClrUsed, 256) : maxColors;
  if (bits <= 8 && out.colors > maxColors) out.colors = maxColors;
  out.colorsOffset = h.biSize;
  // With a 40-byte header and 16 colors the pixels start at 40 + 16 * 4 = 104.
  out.bitsOffset = out.colorsOffset + out.colors * 4;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
  // 4 words, so 16 bytes for 15 of data.
  out.rowBytes = ((static_cast<std::uint64_t>(out.width) * bits + 31) / 32) * 4;
  return out.bitsOffset + out.rowBytes * static_cast<std::uint64_t>(out.height) <= size;
}

}  // namespace

QImage ImageFromDib(const std::vector<BYTE>& dib) {
  DibLayout l;
  if (!ReadLayout(dib.data(), dib.size(), l)) return QImage();
  const BYTE* bits = dib.data() + l.bitsOffset;
  const int bitCount = l.header.biBitCount;
  QImage image;
  if (bitCount == 24) {
    image = QImage(l.width, l.height, QImage::Format_RGB32);
    for (int y = 0; y < l.height; ++y) {
      // Qt's row 0 is the top one. In a bottom-up block of 10 rows it is stored as row 9.
      const BYTE* src = bits + l.rowBytes * static_cast<std::uint64_t>(l.topDown ? y : l.height - 1 - y);
      auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
      // The block stores blue, green, red, while qRgb takes red first.
      for (int x = 0; x < l.width; ++x, src += 3) dst[x] = qRgb(src[2], src[1], src[0]);
    }
    return image;
  }
  image = QImage(l.width, l.height, QImage::Format_Indexed8);
  QList<QRgb> table;
  const BYTE* colors = dib.data() + l.colorsOffset;
  // The fourth byte of each entry is reserved and is left out.
  for (std::uint64_t i = 0; i < l.colors; ++i) table << qRgb(colors[i * 4 + 2], colors[i * 4 + 1], colors[i * 4]);
  // Indexes past the table show black rather than reading outside it.
  while (table.size() < (1 << bitCount)) table << qRgb(0, 0, 0);
  image.setColorTable(table);
  const int perByte = 8 / bitCount;
  const int mask = (1 << bitCount) - 1;
  for (int y = 0; y < l.height; ++y) {
    const BYTE* src = bits + l.rowBytes * static_cast<std::uint64_t>(l.topDown ? y : l.height - 1 - y);
    uchar* dst = image.scanLine(y);
    if (bitCount == 8) {
      // Copies width bytes, not rowBytes: the two sides may pad their rows differently.
      std::memcpy(dst, src, static_cast<size_t>(l.width));
      continue;
    }
    for (int x = 0; x < l.width; ++x) {
      // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by 0;
      // at 1 bit, x = 10 reads byte 1 with a shift of 8 - 3 = 5.
      const int shift = 8 - bitCount * (x % perByte + 1);
      dst[x] = static_cast<uchar>((src[x / perByte] >> shift) & mask);
    }
  }
  return image;
}

namespace {

// A sample of 8 bits with its alpha composited over white.
inline BYTE OverWhite(unsigned c, unsigned a) { return static_cast<BYTE>((c * a + 255u * (255u - a) + 127u) / 255u); }

bool SixteenBitSamples(QImage::Format f) {
  return f == QImage::Format_RGBA64 || f == QImage::Format_RGBX64 || f == QImage::Format_RGBA64_Premultiplied ||
         f == QImage::Format_Grayscale16;
}

// The picture as 8-bit samples over white in Format_RGB32: 16-bit samples keep
// their high byte, as the PNG reader keeps them, before alpha is applied.
QImage OpaqueRgb(const QImage& source) {
  QImage out(source.size(), QImage::Format_RGB32);
  if (SixteenBitSamples(source.format())) {
    // RGBA64 is not premultiplied, so a premultiplied source has its alpha divided out here and
    // OverWhite applies it just once.
    const QImage wide = source.convertToFormat(QImage::Format_RGBA64);
    for (int y = 0; y < wide.height(); ++y) {
      const auto* src = reinterpret_cast<const QRgba64*>(wide.constScanLine(y));
      auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
      for (int x = 0; x < wide.width(); ++x) {
        const unsigned a = src[x].alpha() >> 8;
        dst[x] =
            qRgb(OverWhite(src[x].red() >> 8, a), OverWhite(src[x].green() >> 8, a), OverWhite(src[x].blue() >> 8, a));
      }
    }
    return out;
  }
  // ARGB32 is not premultiplied either, for the same reason.
  const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      const unsigned a = static_cast<unsigned>(qAlpha(src[x]));
      dst[x] =
          qRgb(OverWhite(static_cast<unsigned>(qRed(src[x])), a), OverWhite(static_cast<unsigned>(qGreen(src[x])), a),
               OverWhite(static_cast<unsigned>(qBlue(src[x])), a));
    }
  }
  return out;
}

}  // namespace

std::vector<BYTE> DibFromImage(const QImage& source) {
  if (source.isNull()) return {};
  // One-bit images count as indexed and are widened to one byte per pixel, so the block has 8 or
  // 24 bits.
  const bool indexed = source.format() == QImage::Format_Indexed8 || source.format() == QImage::Format_Mono ||
                       source.format() == QImage::Format_MonoLSB;
  QImage image = indexed ? source.convertToFormat(QImage::Format_Indexed8) : OpaqueRgb(source);
  if (indexed) {
    // Transparent entries of the table are composited over white as well.
    QList<QRgb> opaque = image.colorTable();
    for (QRgb& c : opaque) {
      const unsigned a = static_cast<unsigned>(qAlpha(c));
      c = qRgb(OverWhite(static_cast<unsigned>(qRed(c)), a), OverWhite(static_cast<unsigned>(qGreen(c)), a),
               OverWhite(static_cast<unsigned>(qBlue(c)), a));
    }
    image.setColorTable(opaque);
  }
  const int width = image.width();
  const int height = image.height();
  const int bits = indexed ? 8 : 24;
  const QList<QRgb> table = indexed ? image.colorTable() : QList<QRgb>{};
  const std::uint64_t colors = static_cast<std::uint64_t>(table.size());
  const std::uint64_t rowBytes = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  const std::uint64_t total = sizeof(BITMAPINFOHEADER) + colors * 4 + rowBytes * static_cast<std::uint64_t>(height);
  // Keeps the total within a signed 32-bit size, which also lets biSizeImage hold the pixel bytes
  // without truncation.
  if (total > 0x7FFFFFFF) return {};
  // The zero fill supplies the row padding and the reserved byte of each color, which the loops
  // below skip.
  std::vector<BYTE> dib(static_cast<size_t>(total), 0);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(rowBytes * static_cast<std::uint64_t>(height));
  // A table shorter than 256 must be declared, since readers find the pixels by this count.
  h.biClrUsed = static_cast<DWORD>(colors);
  std::memcpy(dib.data(), &h, sizeof h);
  BYTE* colorOut = dib.data() + sizeof h;
  for (std::uint64_t i = 0; i < colors; ++i) {
    const QRgb c = table[static_cast<qsizetype>(i)];
    colorOut[i * 4] = static_cast<BYTE>(qBlue(c));
    colorOut[i * 4 + 1] = static_cast<BYTE>(qGreen(c));
    colorOut[i * 4 + 2] = static_cast<BYTE>(qRed(c));
  }
  BYTE* bitsOut = colorOut + colors * 4;
  for (int y = 0; y < height; ++y) {
    // The positive biHeight above declares bottom-up rows, so the image's top row goes last.
    BYTE* dst = bitsOut + rowBytes * static_cast<std::uint64_t>(height - 1 - y);
    if (indexed) {
      std::memcpy(dst, image.constScanLine(y), static_cast<size_t>(width));
    } else {
      const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < width; ++x, dst += 3) {
        dst[0] = static_cast<BYTE>(qBlue(src[x]));
        dst[1] = static_cast<BYTE>(qGreen(src[x]));
        dst[2] = static_cast<BYTE>(qRed(src[x]));
      }
    }
  }
  return dib;
}

QByteArray BmpFileFromDib(const std::vector<BYTE>& dib) {
  DibLayout l;
  if (!ReadLayout(dib.data(), dib.size(), l)) return {};
  BITMAPFILEHEADER f{};
  f.bfType = 0x4D42;  // "BM"
  f.bfSize = static_cast<DWORD>(sizeof f + dib.size());
  // The pixel offset counts from the start of the file, hence the file header's size on top of the
  // block's own offset.
  f.bfOffBits = static_cast<DWORD>(sizeof f + l.bitsOffset);
  QByteArray out(reinterpret_cast<const char*>(&f), sizeof f);
  out.append(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size()));
  return out;
}

std::vector<BYTE> DibFromBmpFile(const QByteArray& file) {
  if (static_cast<size_t>(file.size()) < sizeof(BITMAPFILEHEADER)) return {};
  BITMAPFILEHEADER f;
  std::memcpy(&f, file.constData(), sizeof f);
  if (f.bfType != 0x4D42) return {};
  const auto* begin = reinterpret_cast<const BYTE*>(file.constData()) + sizeof f;
  std::vector<BYTE> dib(begin, begin + (file.size() - static_cast<qsizetype>(sizeof f)));
  DibLayout l;
  // Checked as if the rows followed the colors directly; a gap only makes the block longer, so it
  // does not fail here.
  if (!ReadLayout(dib.data(), dib.size(), l)) return {};
  // Rows may start later than right after the colors (bfOffBits): close the gap.
  if (f.bfOffBits >= sizeof f) {
    const std::uint64_t offset = f.bfOffBits - sizeof f;
    // An offset that is not past the colors, or that would leave too few bytes for the rows, is
    // ignored and the block stays as it is. With pixels expected at 1064 and found at 1072, the 8
    // bytes between them are erased.
    if (offset > l.bitsOffset && offset + l.rowBytes * static_cast<std::uint64_t>(l.height) <= dib.size()) {
      dib.erase(dib.begin() + static_cast<std::ptrdiff_t>(l.bitsOffset),
                dib.begin() + static_cast<std::ptrdiff_t>(offset));
    }
  }
  return dib;
}

}  // namespace qtbackend
