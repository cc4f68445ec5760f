// The program's icon: a small landscape picture, drawn once at start.
#include <cmath>

#include "platform/win/resources.h"
#include "resources/resources.h"

void RegisterIcon() {
  IconResource icon;
  icon.width = icon.height = 32;
  icon.pixels.resize(32 * 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      std::uint32_t c;
      bool frame = x < 2 || y < 2 || x > 29 || y > 29;
      double hill = 22 + 4 * std::sin((x + 4) * 0.25);
      double sunDx = x - 22.0, sunDy = y - 9.0;
      if (frame)
        c = 0xFF303030;
      else if (sunDx * sunDx + sunDy * sunDy < 20)
        c = 0xFFFFD020;
      else if (y > hill)
        c = 0xFF208030;
      else
        c = 0xFF000000 | (static_cast<std::uint32_t>(120 + y * 3) << 8) | static_cast<std::uint32_t>(200 + y);
      icon.pixels[static_cast<std::size_t>(y) * 32 + x] = c;
    }
  }
  RegisterIconResource("PAXIM_ICO", std::move(icon));
}
