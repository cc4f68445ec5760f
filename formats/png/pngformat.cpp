/*
 * Converts the 13 header bytes to and from PngHeader, checks the decoded values, and derives from
 * them the sizes that row reading and filtering need. Decoding judges nothing, so PngHeaderValid
 * has to pass before the size functions mean anything.
 */
#include "formats/png/pngformat.h"

bool PngValidChunkType(std::uint32_t type) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    const BYTE c = static_cast<BYTE>(type >> shift);
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

PngHeader DecodePngHeader(const BYTE* data) {
  PngHeader h;
  h.Width = PngBe32(data);
  h.Height = PngBe32(data + 4);
  h.Depth = data[8];
  h.ColorType = data[9];
  h.Compression = data[10];
  h.Filter = data[11];
  h.Interlace = data[12];
  return h;
}

void EncodePngHeader(const PngHeader& header, BYTE* data) {
  PngPutBe32(data, header.Width);
  PngPutBe32(data + 4, header.Height);
  data[8] = static_cast<BYTE>(header.Depth);
  data[9] = static_cast<BYTE>(header.ColorType);
  data[10] = static_cast<BYTE>(header.Compression);
  data[11] = static_cast<BYTE>(header.Filter);
  data[12] = static_cast<BYTE>(header.Interlace);
}

bool PngHeaderValid(const PngHeader& h) {
  if (h.Width == 0 || h.Height == 0 || h.Width > PngMaxChunkLength || h.Height > PngMaxChunkLength) return false;
  if (h.Compression != 0 || h.Filter != 0 || (h.Interlace != 0 && h.Interlace != 1)) return false;
  switch (h.ColorType) {
    case PngGray:
      return h.Depth == 1 || h.Depth == 2 || h.Depth == 4 || h.Depth == 8 || h.Depth == 16;
    case PngPalette:
      return h.Depth == 1 || h.Depth == 2 || h.Depth == 4 || h.Depth == 8;
    case PngRgb:
    case PngGrayAlpha:
    case PngRgba:
      return h.Depth == 8 || h.Depth == 16;
    default:
      return false;
  }
}

int PngChannels(int colorType) {
  switch (colorType) {
    case PngRgb:
      return 3;
    case PngGrayAlpha:
      return 2;
    case PngRgba:
      return 4;
    // Gray and palette pixels hold one sample; an unknown type also lands here.
    default:
      return 1;
  }
}

std::uint64_t PngRowBytes(const PngHeader& header, std::uint64_t width) {
  // The product is taken in 64 bits, since a 32-bit width times up to 64 bits per pixel would
  // overflow. Five 1-bit pixels round up to one byte; the filter byte is not counted.
  const std::uint64_t bits = width * static_cast<std::uint64_t>(PngChannels(header.ColorType) * header.Depth);
  return (bits + 7) / 8;
}

int PngFilterStep(const PngHeader& header) {
  const int bits = PngChannels(header.ColorType) * header.Depth;
  // Pixels smaller than a byte are filtered against the byte before, so the step never drops to 0.
  return bits < 8 ? 1 : bits / 8;
}

std::uint32_t PngPassWidth(const PngPass& pass, std::uint32_t width) {
  // Rounds up to count a partly covered last step: X0 4, Dx 8 and width 5 give (5 - 4 + 7) / 8 =
  // 1. The test keeps the unsigned subtraction from wrapping.
  return width > static_cast<std::uint32_t>(pass.X0) ? (width - pass.X0 + pass.Dx - 1) / pass.Dx : 0;
}

std::uint32_t PngPassHeight(const PngPass& pass, std::uint32_t height) {
  return height > static_cast<std::uint32_t>(pass.Y0) ? (height - pass.Y0 + pass.Dy - 1) / pass.Dy : 0;
}
