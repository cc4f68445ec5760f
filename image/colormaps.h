// Color maps of the color commands: the integer RGB-HSV conversion and the four
// adjustments (HSV, balance, contrast, gamma) over color tables and 24-bit pixel
// blocks. Each map reads a source and writes a target of the same layout; the two may
// be the same block, so a map can also work in place. None allocates.
#pragma once
#include <cstdint>

#include "platform/win/types.h"

// value := value + delta, then brought back to lo or hi when outside.
void AddClamped(std::int16_t& value, std::int16_t delta, std::int16_t lo, std::int16_t hi);
// value := value + delta, then turned once around the range when outside.
void AddWrapped(std::int16_t& value, std::int16_t delta, std::int16_t lo, std::int16_t hi);

// 60 * d / delta (delta 1 to 255), to the nearest, exact halves down.
WORD HueStep(WORD d, WORD delta);
// H 0 to 359, S and V 0 to 255; S is 0 only for grays.
void RgbToHsv(BYTE r, BYTE g, BYTE b, WORD& h, BYTE& s, BYTE& v);
void HsvToRgb(WORD h, BYTE s, BYTE v, BYTE& r, BYTE& g, BYTE& b);

// The three bar positions of the HSV dialog and its two "Proportional" boxes.
struct HsvAdjustment {
  std::int16_t hue = 0;  // -359 to 359
  std::int16_t sat = 0;  // -255 to 255
  std::int16_t val = 0;  // -255 to 255
  bool proportionalSat = true;
  bool proportionalVal = true;
};

// One color through RGB-HSV, the adjustment and back.
void AdjustHsvColor(BYTE& r, BYTE& g, BYTE& b, const HsvAdjustment& a);

// A 24-bit pixel block (rows of width pixels, bytes blue, green, red) read from
// source and written to target, rows rowBytes apart in both.
struct PixelRows {
  const BYTE* source;
  BYTE* target;
  LONG width;
  LONG height;
  LONG rowBytes;
};

// Every entry adjusted, black and grays included.
void AdjustHsvTable(const RGBQUAD* source, RGBQUAD* target, DWORD count, const HsvAdjustment& a);
// Every pixel adjusted, except black ones (V 0), which are copied.
void AdjustHsvPixels(const PixelRows& rows, const HsvAdjustment& a);

// Every channel through a table of its own (256 entries, index the channel's value,
// entries 0 to 255): what balance and gamma apply.
void MapChannelsTable(const RGBQUAD* source, RGBQUAD* target, DWORD count, const WORD* red, const WORD* green,
                      const WORD* blue);
void MapChannelsPixels(const PixelRows& rows, const WORD* red, const WORD* green, const WORD* blue);

// Color balance: each channel's table adds its delta (-255 to 255), clamped to 0..255.
void FillBalanceTable(WORD (&table)[256], std::int16_t delta);

// Contrast v (-256 to 256): every channel moves away from (v > 0) or toward (v < 0)
// the mean of its color's three channels.
void ContrastColor(BYTE& r, BYTE& g, BYTE& b, std::int16_t v);
void ContrastTable(const RGBQUAD* source, RGBQUAD* target, DWORD count, std::int16_t v);
void ContrastPixels(const PixelRows& rows, std::int16_t v);

// Gamma of a bar position (-99 to 300): (position + 100) / 100.
float GammaOfPosition(std::int16_t position);
// trunc(255 * (x / 255) ^ (1 / gamma) + 0.5), at most 255.
BYTE GammaTransfer(int x, float gamma);
void FillGammaTable(WORD (&table)[256], float gamma);
