// The color cube: 8 x 8 x 4 levels of red, green and blue, with serpentine
// Floyd-Steinberg error diffusion in sixteenths.
#pragma once
#include <cstdint>

#include "platform/win/types.h"

// Load-time use, row by row. Start writes the 256 cube colors into colorTable and 256
// into count; it returns 0, or 1 when memory ran out (nothing left allocated).
int QuantizerStart(LONG width, RGBQUAD* colorTable, std::int16_t& count);
// Converts one row of width blue-green-red pixels into width palette indexes, then
// flips the direction; the first row after the start runs left to right.
void QuantizeRow(BYTE* outputRow, const BYTE* inputRow);
// Releases the tables and arrays; harmless when nothing is allocated.
void QuantizerEnd();
