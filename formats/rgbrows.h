// Rows a library decodes (red, green, blue and maybe alpha, 8 bits a sample, top
// down) as the image record's blue-green-red pixels. Alpha is composited over white
// as the PNG reader does: c' = (c a + 255 (255 - a) + 127) / 255 for straight alpha,
// c' = c + 255 - a for premultiplied.
#pragma once
#include <cstddef>

#include "platform/win/types.h"

enum class RgbRowForm {
  Rgb,   // 3 bytes a pixel
  Rgba,  // straight alpha
  RgbaPremultiplied,
};

// Converts count pixels of a row into blue-green-red bytes.
void RgbRowToBgr(RgbRowForm form, const BYTE* in, std::size_t count, BYTE* out);
