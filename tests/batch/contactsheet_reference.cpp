/*
 * Computes the thumbnails and positions a contact sheet should have, in whole-number arithmetic,
 * and reads the window's pixels for comparison. ReferenceThumbnailOf averages source blocks
 * through SourceColor, so both pixel depths take one path, and its resulting size is what
 * ReferencePlace centers in a cell.
 */
#include "batch/contactsheet_reference.h"

namespace batchtest {

void SourceColor(const TestPicture& p, LONG x, LONG y, int bgr[3]) {
  const std::size_t i = static_cast<std::size_t>(y * p.width + x);
  if (p.bits == 8) {
    const RGBQUAD& c = p.colors[p.pixels[i]];
    bgr[0] = c.rgbBlue;
    bgr[1] = c.rgbGreen;
    bgr[2] = c.rgbRed;
  } else {
    for (int k = 0; k < 3; ++k) bgr[k] = p.pixels[i * 3 + k];
  }
}

ReferenceThumbnail ReferenceThumbnailOf(const TestPicture& p) {
  // s = num / den, the smallest of 160 / w, 120 / h and 1 / 1.
  long long num = 1, den = 1;
  auto consider = [&](long long n, long long d) {
    // Cross-multiplying compares the fractions without rounding. For 200x100, 160/200 replaces
    // 1/1, then 120/100 is larger and is passed over, giving 160x80.
    if (n * den < num * d) {
      num = n;
      den = d;
    }
  };
  consider(160, p.width);
  consider(120, p.height);
  ReferenceThumbnail t;
  // Multiplying first keeps the precision. The minimum of 1 matters for thin pictures: at 1000x2
  // the height would be 2 * 160 / 1000 = 0.
  t.width = static_cast<LONG>(std::max<long long>(1, p.width * num / den));
  t.height = static_cast<LONG>(std::max<long long>(1, p.height * num / den));
  for (LONG y = 0; y < t.height; ++y)
    for (LONG x = 0; x < t.width; ++x) {
      const LONG x0 = static_cast<LONG>(static_cast<long long>(x) * p.width / t.width);
      // A block ends just before the next begins, so no source pixel is skipped or counted twice.
      // From 300 to 160 wide, x = 1 covers columns 1 and 2.
      const LONG x1 = static_cast<LONG>(static_cast<long long>(x + 1) * p.width / t.width) - 1;
      const LONG y0 = static_cast<LONG>(static_cast<long long>(y) * p.height / t.height);
      const LONG y1 = static_cast<LONG>(static_cast<long long>(y + 1) * p.height / t.height) - 1;
      long long sum[3] = {0, 0, 0};
      long long n = 0;
      for (LONG sy = y0; sy <= y1; ++sy)
        for (LONG sx = x0; sx <= x1; ++sx) {
          int c[3];
          SourceColor(p, sx, sy, c);
          for (int k = 0; k < 3; ++k) sum[k] += c[k];
          ++n;
        }
      // Adding n / 2 rounds to nearest: a sum of 7 over 2 pixels gives 4.
      for (int k = 0; k < 3; ++k) t.pixels.push_back(static_cast<BYTE>((sum[k] + n / 2) / n));
    }
  return t;
}

void ReferencePlace(std::size_t i, int columns, LONG tw, LONG th, LONG& left, LONG& top) {
  const LONG col = static_cast<LONG>(i % static_cast<std::size_t>(columns));
  const LONG row = static_cast<LONG>(i / static_cast<std::size_t>(columns));
  // Cells of 160x120 repeat every 168 and 128 pixels after a margin of 8; an odd remainder leaves
  // the extra pixel on the right or bottom.
  left = 8 + col * 168 + (160 - tw) / 2;
  top = 8 + row * 128 + (120 - th) / 2;
}

std::uint32_t ImageRgb(const TImageWindow& w, LONG x, LONG y) {
  // Rows are stored bottom first, so y = 0 is row Height - 1 in memory.
  const BYTE* p = w.Bits + static_cast<std::size_t>(w.Height - 1 - y) * w.RowBytes + static_cast<std::size_t>(x) * 3;
  return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

}  // namespace batchtest
