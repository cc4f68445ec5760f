// CF_DIB blocks and images: the bits of every depth the clipboard may bring, and
// malformed blocks refused without reading outside them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/backend/qt/dibimage.h"
#include "platform/backend/qt/filefilters.h"
#include "platform/win/filedialogs.h"

namespace {

using qtbackend::DibFromBmpFile;
using qtbackend::DibFromImage;
using qtbackend::ImageFromDib;

// The payload holds the color table and the rows together, zeroed, starting at byte 40. Its size
// isn't checked against the other arguments, which lets the refusal test build blocks that promise
// more than they hold. Compression stays 0, plain uncompressed bits.
std::vector<BYTE> Header(LONG width, LONG height, WORD bits, DWORD colors, size_t payload) {
  std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + payload);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bits;
  h.biClrUsed = colors;
  std::memcpy(dib.data(), &h, sizeof h);
  return dib;
}

TEST(DibImage, FourBitRowsUnpackHighNibbleFirst) {
  // 3 x 1, colors: 0 black, 1 red, 2 blue; row 0x12 0x00 padded to 4 bytes.
  std::vector<BYTE> dib = Header(3, 1, 4, 3, 3 * 4 + 4);
  // Table entries run blue, green, red, reserved, so {0, 0, 255, 0} is red and {255, 0, 0, 0} is
  // blue.
  const BYTE colors[] = {0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
  std::memcpy(dib.data() + 40, colors, sizeof colors);
  // Three table entries take 12 bytes, so the bits start at 52. The nibbles of 0x12 give index 1
  // (red), then 2 (blue); the high nibble of the next byte gives 0 (black).
  dib[40 + 12] = 0x12;
  dib[40 + 13] = 0x00;
  const QImage image = ImageFromDib(dib);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(1, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(image.pixel(2, 0) & 0xFFFFFF, 0x000000u);
  // Back as 8 bits with the same colors.
  const std::vector<BYTE> again = DibFromImage(image);
  BITMAPINFOHEADER h;
  std::memcpy(&h, again.data(), sizeof h);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(ImageFromDib(again).pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
}

TEST(DibImage, TopDownAndBottomUpRows) {
  // A positive height stores the bottom row first, a negative one the top row. One 24-bit pixel is
  // 3 bytes padded to 4, so the second stored row starts at 44.
  for (LONG height : {2, -2}) {
    std::vector<BYTE> dib = Header(1, height, 24, 0, 8);
    dib[40 + 2] = 255;  // first stored row red
    dib[44 + 1] = 255;  // second stored row green
    const QImage image = ImageFromDib(dib);
    ASSERT_FALSE(image.isNull());
    const QRgb top = image.pixel(0, 0) & 0xFFFFFF;
    EXPECT_EQ(top, height > 0 ? 0x00FF00u : 0xFF0000u);
  }
}

TEST(DibImage, MalformedBlocksAreRefused) {
  struct Case {
    const char* what;
    std::vector<BYTE> dib;
  };
  // The 100 x 100 case needs 300 bytes a row, 30000 in all, and brings 100; 256 colors need 1024
  // bytes and find 16. The 32-bit case has its full 4 bytes, so it must be refused for its depth.
  // The huge size would overflow 32-bit arithmetic if the row length were multiplied out
  // carelessly.
  std::vector<Case> cases = {
      {"shorter than a header", std::vector<BYTE>(20)},
      {"bits cut short", Header(100, 100, 24, 0, 100)},
      {"colors cut short", Header(1, 1, 8, 256, 16)},
      {"negative width", Header(-4, 4, 24, 0, 64)},
      {"zero height", Header(4, 0, 24, 0, 64)},
      {"32 bits", Header(1, 1, 32, 0, 4)},
      {"huge size", Header(0x7FFFFFFF, 0x7FFFFFFF, 24, 0, 64)},
  };
  // Filled by hand because Header leaves biCompression at 0.
  BITMAPINFOHEADER compressed{};
  compressed.biSize = 40;
  compressed.biWidth = compressed.biHeight = 1;
  compressed.biPlanes = 1;
  compressed.biBitCount = 8;
  compressed.biCompression = 1;
  std::vector<BYTE> rle(40 + 8);
  std::memcpy(rle.data(), &compressed, 40);
  cases.push_back({"run-length encoded", rle});
  for (const Case& c : cases) {
    EXPECT_TRUE(ImageFromDib(c.dib).isNull()) << c.what;
    EXPECT_TRUE(qtbackend::BmpFileFromDib(c.dib).isEmpty()) << c.what;
  }
  // Two bytes can't hold the 14-byte file header. Sixty bytes have room for both headers (14 +
  // 40), but do not begin with "BM".
  EXPECT_TRUE(DibFromBmpFile(QByteArray("BM")).empty());
  EXPECT_TRUE(DibFromBmpFile(QByteArray(60, 'x')).empty());
}

TEST(DibImage, BmpFileWithAGapBeforeTheBitsLosesTheGap) {
  std::vector<BYTE> dib = Header(1, 1, 24, 0, 4);
  dib[40] = 1;
  dib[41] = 2;
  dib[42] = 3;
  QByteArray file = qtbackend::BmpFileFromDib(dib);
  ASSERT_FALSE(file.isEmpty());
  // Move the bits 8 bytes further, as some writers do.
  file.insert(14 + 40, QByteArray(8, '\0'));
  BITMAPFILEHEADER f;
  std::memcpy(&f, file.constData(), sizeof f);
  f.bfOffBits += 8;
  std::memcpy(file.data(), &f, sizeof f);
  // Equality with the block shows that the reader followed bfOffBits and dropped the gap.
  EXPECT_EQ(DibFromBmpFile(file), dib);
}

// The first pixel of a 24-bit block (blue, green, red of the bottom row's first pixel).
std::vector<int> FirstPixel(const std::vector<BYTE>& dib) {
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib.data(), sizeof h);
  // The color table, 4 bytes an entry, lies between header and bits. The block must be 24-bit and
  // hold a pixel, since neither is checked here.
  const BYTE* p = dib.data() + 40 + 4 * h.biClrUsed;
  return {p[2], p[1], p[0]};
}

// Transparency over white with the PNG reader's formula, after 16-bit samples lose
// their low byte: c' = (c a + 255 (255 - a) + 127) / 255.
TEST(DibImage, AlphaIsCompositedOverWhite) {
  struct Case {
    QRgb argb;
    std::vector<int> rgb;
  };
  // For alpha 128, red 200 gives (25600 + 32385 + 127) / 255 = 227 after truncation, and blue 0
  // gives 32512 / 255 = 127.
  for (const Case& c : {Case{qRgba(200, 100, 0, 255), {200, 100, 0}}, Case{qRgba(200, 100, 0, 0), {255, 255, 255}},
                        Case{qRgba(200, 100, 0, 128), {227, 177, 127}}, Case{qRgba(10, 250, 99, 1), {254, 255, 254}}}) {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, c.argb);
    EXPECT_EQ(FirstPixel(DibFromImage(image)), c.rgb) << std::hex << c.argb;
  }
  // 16 bits: 0x80FF keeps 0x80, not the rounded 0x81; alpha 0x80FF keeps 0x80 too.
  QImage wide(1, 1, QImage::Format_RGBA64);
  wide.setPixelColor(0, 0, QColor::fromRgba64(QRgba64::fromRgba64(0x80FF, 0x80FF, 0xFFFF, 0xFFFF)));
  EXPECT_EQ(FirstPixel(DibFromImage(wide)), (std::vector<int>{0x80, 0x80, 0xFF}));
  // With the low bytes gone, green is 200 and alpha 128, the same 227 as above.
  wide.setPixelColor(0, 0, QColor::fromRgba64(QRgba64::fromRgba64(0, 0xC8FF, 0xFFFF, 0x80FF)));
  EXPECT_EQ(FirstPixel(DibFromImage(wide)), (std::vector<int>{127, 227, 255}));
}

TEST(DibImage, IndexedPicturesStayEightBitWithTheirTableOverWhite) {
  QImage image(3, 1, QImage::Format_Indexed8);
  image.setColorTable({qRgba(255, 0, 0, 255), qRgba(0, 0, 0, 0), qRgba(0, 0, 200, 128)});
  for (int x = 0; x < 3; ++x) image.setPixel(x, 0, static_cast<uint>(x));
  const std::vector<BYTE> dib = DibFromImage(image);
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib.data(), sizeof h);
  EXPECT_EQ(h.biBitCount, 8);
  ASSERT_EQ(h.biClrUsed, 3u);
  // Entries are blue, green, red, reserved. The transparent entry becomes white, and the
  // half-transparent blue 200 becomes 227 with 127 in the other two.
  const BYTE expected[] = {0, 0, 255, 0, 255, 255, 255, 0, 227, 127, 127, 0};
  EXPECT_EQ(std::memcmp(dib.data() + 40, expected, sizeof expected), 0);
  // The pixels follow the 12 table bytes at 52, one index each, unchanged by the compositing.
  EXPECT_EQ(dib[52], 0);
  EXPECT_EQ(dib[53], 1);
  EXPECT_EQ(dib[54], 2);
}

TEST(FileFilters, ListPatternsAndMatching) {
  // Descriptions and patterns alternate, each ended by a NUL, and an empty string ends the list.
  const char list[] = "JPEG (*.jpg)\0*.jpg\0Windows (*.bmp,*.dib)\0*.bmp;*.dib\0\0";
  const auto filters = ParseFilterList(list);
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[1].first, "Windows (*.bmp,*.dib)");
  EXPECT_EQ(filters[1].second, "*.bmp;*.dib");
  // Both cases of each letter go into brackets, so a case-sensitive matcher still takes "PIC.BMP";
  // semicolons become spaces.
  EXPECT_EQ(qtbackend::QtPatterns("*.bmp;*.dib"), "*.[bB][mM][pP] *.[dD][iI][bB]");
  // Which extensions an entry takes is the program's to say, not the backend's.
  EXPECT_EQ(qtbackend::QtPatterns("*.jpg"), "*.[jJ][pP][gG]");
  EXPECT_EQ(qtbackend::QtNameFilter(filters[0]), "JPEG (*.jpg) (*.[jJ][pP][gG])");
  struct Match {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // "jpg" fails because the pattern demands the dot.
  for (const Match& m : {Match{"PHOTO.JPG", "*.jpg", true}, Match{"photo.jpeg", "*.jpg", false},
                         Match{"photo.JPEG", "*.jpg;*.jpeg", true}, Match{"PIC.Dib", "*.bmp;*.dib", true},
                         Match{"a.gif", "*.jpg", false}, Match{"jpg", "*.jpg", false}}) {
    EXPECT_EQ(qtbackend::MatchesPatterns(m.name, m.pattern), m.matches) << m.name;
  }
}

}  // namespace
