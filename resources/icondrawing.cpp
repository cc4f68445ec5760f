#include "resources/icondrawing.h"

#include <cmath>

std::uint32_t IconColorAt(double x, double y) {
  // The frame is two grid pixels wide: pixels 0, 1, 30 and 31.
  const bool frame = x < 1.5 || y < 1.5 || x > 29.5 || y > 29.5;
  const double hill = 22 + 4 * std::sin((x + 4) * 0.25);
  const double sunDx = x - 22.0, sunDy = y - 9.0;
  if (frame) return 0xFF303030;
  if (sunDx * sunDx + sunDy * sunDy < 20) return 0xFFFFD020;
  if (y > hill) return 0xFF208030;
  // The sky lightens towards the horizon.
  const auto green = static_cast<std::uint32_t>(std::lround(120 + y * 3));
  const auto blue = static_cast<std::uint32_t>(std::lround(200 + y));
  return 0xFF000000 | green << 8 | blue;
}

std::vector<std::uint32_t> DrawIcon(int size) {
  if (size <= 0) return {};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  const int samples = size == 32 ? 1 : 4;  // per axis
  const double scale = 32.0 / size;
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      unsigned sum[3] = {0, 0, 0};
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          // The sample's place in the pixel, mapped onto the grid, where a pixel's
          // centre lies on a whole number.
          const double x = (px + (sx + 0.5) / samples) * scale - 0.5;
          const double y = (py + (sy + 0.5) / samples) * scale - 0.5;
          const std::uint32_t c = IconColorAt(x, y);
          sum[0] += (c >> 16) & 0xFF;
          sum[1] += (c >> 8) & 0xFF;
          sum[2] += c & 0xFF;
        }
      }
      const unsigned n = static_cast<unsigned>(samples * samples);
      pixels[static_cast<std::size_t>(py) * size + px] =
          0xFF000000 | ((sum[0] + n / 2) / n) << 16 | ((sum[1] + n / 2) / n) << 8 | (sum[2] + n / 2) / n;
    }
  }
  return pixels;
}
