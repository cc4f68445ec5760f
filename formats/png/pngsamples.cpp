/*
 * Turns the bytes of one unfiltered PNG row into output pixels, with a separate loop for each
 * sample layout. Two selectors map color type and depth to a function pointer, which keeps that
 * choice out of the pixel loops. One family writes gray, index or blue-green-red bytes and turns
 * transparency into white; the other writes four bytes a pixel and keeps alpha. The loops check no
 * sizes, so the caller must supply input and output room for count pixels and test the selected
 * pointer for null before calling it.
 */
#include "formats/png/pngsamples.h"

#include <cstring>

#include "formats/png/pngformat.h"

namespace {

// The leftmost pixel sits in the highest bits: at Depth 2 the byte 0x1B gives 0, 1, 2, 3.
template <int Depth>
void Unpack(const BYTE* s, std::size_t count, BYTE* out, const PngColorKey&) {
  if constexpr (Depth == 8) {
    for (std::size_t i = 0; i < count; ++i) out[i] = s[i];
  } else {
    constexpr int PerByte = 8 / Depth;
    constexpr unsigned Mask = (1u << Depth) - 1;
    std::size_t i = 0;
    for (; i + PerByte <= count; i += PerByte, ++s) {
      const unsigned b = *s;
      for (int k = 0; k < PerByte; ++k) out[i + k] = static_cast<BYTE>((b >> (8 - Depth * (k + 1))) & Mask);
    }
    // Reads *s only while pixels remain, so a row that ends on a byte boundary is not read past
    // its end. Ten pixels at Depth 1 take the top two bits of the second byte here.
    for (int k = 0; i < count; ++i, ++k) out[i] = static_cast<BYTE>((*s >> (8 - Depth * (k + 1))) & Mask);
  }
}

void Gray16(const BYTE* s, std::size_t count, BYTE* out, const PngColorKey&) {
  for (std::size_t i = 0; i < count; ++i) out[i] = s[2 * i];
}

void Gray16Key(const BYTE* s, std::size_t count, BYTE* out, const PngColorKey& key) {
  for (std::size_t i = 0; i < count; ++i) {
    // The key is compared at all 16 bits: with key 0x1234 a sample 0x1235 stays gray 0x12, though
    // both share the high byte.
    const unsigned v = (unsigned{s[2 * i]} << 8) | s[2 * i + 1];
    out[i] = v == key.Gray ? 255 : s[2 * i];
  }
}

// Gray with alpha; Size is the bytes of one sample.
template <int Size>
void GrayAlpha(const BYTE* s, std::size_t count, BYTE* out, const PngColorKey&) {
  // Samples are big-endian, so s[Size] is alpha's high byte at either size. Gray 0 with alpha 128
  // gives (255 * 127 + 127) / 255 = 127.
  for (std::size_t i = 0; i < count; ++i, s += 2 * Size) out[i] = PngOverWhite(s[0], s[Size]);
}

void Rgb8(const BYTE* s, std::size_t count, BYTE* out, const PngColorKey&) {
  for (std::size_t i = 0; i < count; ++i, s += 3, out += 3) {
    out[0] = s[2];
    out[1] = s[1];
    out[2] = s[0];
  }
}

void Rgb8Key(const BYTE* s, std::size_t count, BYTE* out, const PngColorKey& key) {
  for (std::size_t i = 0; i < count; ++i, s += 3, out += 3) {
    // All three components must match; the key fields are 16 bits wide, so one above 255 matches
    // no 8-bit pixel.
    const bool clear = s[0] == key.Red && s[1] == key.Green && s[2] == key.Blue;
    out[0] = clear ? 255 : s[2];
    out[1] = clear ? 255 : s[1];
    out[2] = clear ? 255 : s[0];
  }
}

void Rgb16(const BYTE* s, std::size_t count, BYTE* out, const PngColorKey&) {
  for (std::size_t i = 0; i < count; ++i, s += 6, out += 3) {
    out[0] = s[4];
    out[1] = s[2];
    out[2] = s[0];
  }
}

void Rgb16Key(const BYTE* s, std::size_t count, BYTE* out, const PngColorKey& key) {
  // Captures s by reference, so the offsets follow the current pixel as the loop advances.
  auto at = [&](int k) { return static_cast<unsigned>((s[k] << 8) | s[k + 1]); };
  for (std::size_t i = 0; i < count; ++i, s += 6, out += 3) {
    const bool clear = at(0) == key.Red && at(2) == key.Green && at(4) == key.Blue;
    out[0] = clear ? 255 : s[4];
    out[1] = clear ? 255 : s[2];
    out[2] = clear ? 255 : s[0];
  }
}

template <int Size>
void Rgba(const BYTE* s, std::size_t count, BYTE* out, const PngColorKey&) {
  for (std::size_t i = 0; i < count; ++i, s += 4 * Size, out += 3) {
    const unsigned a = s[3 * Size];
    out[0] = PngOverWhite(s[2 * Size], a);
    out[1] = PngOverWhite(s[Size], a);
    out[2] = PngOverWhite(s[0], a);
  }
}

// The RGBA forms, for an animation's frames.

template <int Depth>
void TableRgba(const BYTE* s, std::size_t count, BYTE* out, const PngRgbaColors& colors) {
  constexpr int PerByte = 8 / Depth;
  constexpr unsigned Mask = (1u << Depth) - 1;
  for (std::size_t i = 0; i < count; ++i, out += 4) {
    // At Depth 4, pixel 3 is in byte 1 with shift 8 - 4 * 2 = 0, the low half. The index cannot
    // exceed 255, which keeps the copy inside Table.
    const unsigned index = Depth == 8 ? s[i] : (s[i / PerByte] >> (8 - Depth * (i % PerByte + 1))) & Mask;
    std::memcpy(out, colors.Table + 4 * index, 4);
  }
}

void Gray16Rgba(const BYTE* s, std::size_t count, BYTE* out, const PngRgbaColors& colors) {
  for (std::size_t i = 0; i < count; ++i, s += 2, out += 4) {
    const unsigned v = (unsigned{s[0]} << 8) | s[1];
    out[0] = out[1] = out[2] = s[0];
    // A keyed pixel keeps its gray level; only its alpha becomes 0.
    out[3] = colors.Key.Present && v == colors.Key.Gray ? 0 : 255;
  }
}

template <int Size>
void GrayAlphaRgba(const BYTE* s, std::size_t count, BYTE* out, const PngRgbaColors&) {
  for (std::size_t i = 0; i < count; ++i, s += 2 * Size, out += 4) {
    out[0] = out[1] = out[2] = s[0];
    out[3] = s[Size];
  }
}

template <int Size>
void RgbRgba(const BYTE* s, std::size_t count, BYTE* out, const PngRgbaColors& colors) {
  // Offsets count bytes, hence the multiples of Size below; the comparison uses the whole sample
  // while the output takes its first byte.
  auto at = [&](int k) { return Size == 1 ? unsigned{s[k]} : (unsigned{s[k]} << 8) | s[k + 1]; };
  const PngColorKey& key = colors.Key;
  for (std::size_t i = 0; i < count; ++i, s += 3 * Size, out += 4) {
    const bool clear = key.Present && at(0) == key.Red && at(Size) == key.Green && at(2 * Size) == key.Blue;
    out[0] = s[0];
    out[1] = s[Size];
    out[2] = s[2 * Size];
    out[3] = clear ? 0 : 255;
  }
}

template <int Size>
void RgbaRgba(const BYTE* s, std::size_t count, BYTE* out, const PngRgbaColors&) {
  for (std::size_t i = 0; i < count; ++i, s += 4 * Size, out += 4) {
    out[0] = s[0];
    out[1] = s[Size];
    out[2] = s[2 * Size];
    out[3] = s[3 * Size];
  }
}

}  // namespace

// The keyed routines don't look at key.Present, so the key argument alone decides whether matching
// pixels turn white.
PngRowConverter PngConverterFor(int colorType, int depth, bool key) {
  switch (colorType) {
    case PngGray:
    case PngPalette:
      switch (depth) {
        case 1:
          return Unpack<1>;
        case 2:
          return Unpack<2>;
        case 4:
          return Unpack<4>;
        case 8:
          return Unpack<8>;
        case 16:
          return colorType == PngGray ? (key ? Gray16Key : Gray16) : nullptr;
        default:
          return nullptr;
      }
    case PngGrayAlpha:
      return depth == 8 ? GrayAlpha<1> : depth == 16 ? GrayAlpha<2> : nullptr;
    case PngRgb:
      if (depth == 8) return key ? Rgb8Key : Rgb8;
      return depth == 16 ? (key ? Rgb16Key : Rgb16) : nullptr;
    case PngRgba:
      return depth == 8 ? Rgba<1> : depth == 16 ? Rgba<2> : nullptr;
    default:
      return nullptr;
  }
}

// Must agree with the routine chosen above, since it sets the room a row needs; unknown types also
// give 1.
int PngOutputBytes(int colorType) { return colorType == PngRgb || colorType == PngRgba ? 3 : 1; }

// Takes no key flag because the 16-bit gray and RGB routines test Key.Present for each pixel.
PngRgbaConverter PngRgbaConverterFor(int colorType, int depth) {
  switch (colorType) {
    case PngGray:
    case PngPalette:
      switch (depth) {
        case 1:
          return TableRgba<1>;
        case 2:
          return TableRgba<2>;
        case 4:
          return TableRgba<4>;
        case 8:
          return TableRgba<8>;
        case 16:
          return colorType == PngGray ? Gray16Rgba : nullptr;
        default:
          return nullptr;
      }
    case PngGrayAlpha:
      return depth == 8 ? GrayAlphaRgba<1> : depth == 16 ? GrayAlphaRgba<2> : nullptr;
    case PngRgb:
      return depth == 8 ? RgbRgba<1> : depth == 16 ? RgbRgba<2> : nullptr;
    case PngRgba:
      return depth == 8 ? RgbaRgba<1> : depth == 16 ? RgbaRgba<2> : nullptr;
    default:
      return nullptr;
  }
}
