// The program's icon as a drawing: a small landscape (sky, sun, green hill) in a
// dark frame, laid out on a 32 x 32 grid. The icon resource samples it once per
// grid point; the desktop icons sample it at other sizes.
#pragma once
#include <cstdint>
#include <vector>

// The color (0xAARRGGBB) at a point of the 32 x 32 grid; whole numbers are the
// centres of the resource's pixels.
std::uint32_t IconColorAt(double x, double y);

// The icon drawn size x size pixels, rows top-down. At 32 it is exactly the icon
// resource; other sizes average a few samples per pixel, so edges stay smooth.
std::vector<std::uint32_t> DrawIcon(int size);
