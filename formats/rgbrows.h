// Rows a library decodes (red, green, blue and maybe alpha, 8 bits a sample, top
// down) as the image record's blue-green-red pixels, and the record's rows as the
// red-green-blue rows a library encodes. Alpha is composited over white
// as the PNG reader does: c' = (c a + 255 (255 - a) + 127) / 255 for straight alpha,
// c' = c + 255 - a for premultiplied.
#pragma once
#include <cstddef>

#include "image/imagerecord.h"
#include "platform/win/types.h"

enum class RgbRowForm {
  Rgb,   // 3 bytes a pixel
  Rgba,  // straight alpha
  RgbaPremultiplied,
};

// Converts count pixels of a row into blue-green-red bytes.
void RgbRowToBgr(RgbRowForm form, const BYTE* in, std::size_t count, BYTE* out);

// Row y of the record (0 the top) as red-green-blue bytes, an 8-bit picture's
// through its colors.
void RecordRowToRgb(const ImageRecord& w, LONG y, BYTE* out);
