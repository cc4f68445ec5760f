/*
 * Converts single rows between the byte orders of library codecs and image records, keeping no
 * state between calls. Decoding lays alpha over white on the way; encoding looks up the color
 * table for 8-bit pictures. The output needs room for three bytes a pixel.
 */
#include "formats/rgbrows.h"

void RgbRowToBgr(RgbRowForm form, const BYTE* in, std::size_t count, BYTE* out) {
  switch (form) {
    case RgbRowForm::Rgb:
      for (std::size_t i = 0; i < count; ++i, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      }
      return;
    case RgbRowForm::Rgba:
      for (std::size_t i = 0; i < count; ++i, in += 4, out += 3) {
        const unsigned a = in[3];
        // White's share plus 127, about half the divisor, so that the division rounds to nearest:
        // c = 100 with a = 128 gives (12800 + 32512) / 255 = 177.
        const unsigned white = 255u * (255u - a) + 127u;
        out[0] = static_cast<BYTE>((in[2] * a + white) / 255u);
        out[1] = static_cast<BYTE>((in[1] * a + white) / 255u);
        out[2] = static_cast<BYTE>((in[0] * a + white) / 255u);
      }
      return;
    case RgbRowForm::RgbaPremultiplied:
      for (std::size_t i = 0; i < count; ++i, in += 4, out += 3) {
        const unsigned rest = 255u - in[3];
        // A damaged premultiplied sample may exceed its alpha: white at most.
        auto over = [rest](unsigned c) { return static_cast<BYTE>(c + rest > 255u ? 255u : c + rest); };
        out[0] = over(in[2]);
        out[1] = over(in[1]);
        out[2] = over(in[0]);
      }
      return;
  }
}

void RecordRowToRgb(const ImageRecord& w, LONG y, BYTE* out) {
  // Rows lie bottom first: with a height of 10, y = 0 starts at stored row 9.
  const BYTE* in = w.Bits + static_cast<std::size_t>(w.Height - 1 - y) * static_cast<std::size_t>(w.RowBytes);
  if (w.Is8Bit) {
    for (LONG x = 0; x < w.Width; ++x, out += 3) {
      const RGBQUAD& c = w.ColorTable[in[x]];
      out[0] = c.rgbRed;
      out[1] = c.rgbGreen;
      out[2] = c.rgbBlue;
    }
  } else {
    for (LONG x = 0; x < w.Width; ++x, in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
}
