// The load-time quantizer: one color cube for the module, one conversion at a time.
#include "formats/quantizer/quantizer.h"

#include "formats/quantizer/colorcube.h"

namespace {

ColorCube& LoadCube() {
  static ColorCube cube;
  return cube;
}

}  // namespace

int QuantizerStart(LONG width, RGBQUAD* colorTable, std::int16_t& count) {
  if (!LoadCube().Start(width)) return 1;
  ColorCube::WritePalette(colorTable);
  count = ColorCube::Colors;
  return 0;
}

void QuantizeRow(BYTE* outputRow, const BYTE* inputRow) { LoadCube().ConvertRow(outputRow, inputRow); }

void QuantizerEnd() { LoadCube().End(); }
