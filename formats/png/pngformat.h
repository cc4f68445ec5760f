// The PNG file's structure: signature, chunks, the header chunk and what it says
// about the rows, and the Adam7 passes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

inline constexpr BYTE PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk's data may be at most 2^31 - 1 bytes long.
inline constexpr std::uint32_t PngMaxChunkLength = 0x7FFFFFFF;

enum PngColorType : int { PngGray = 0, PngRgb = 2, PngPalette = 3, PngGrayAlpha = 4, PngRgba = 6 };

inline std::uint32_t PngBe32(const BYTE* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline void PngPutBe32(BYTE* p, std::uint32_t v) {
  p[0] = static_cast<BYTE>(v >> 24);
  p[1] = static_cast<BYTE>(v >> 16);
  p[2] = static_cast<BYTE>(v >> 8);
  p[3] = static_cast<BYTE>(v);
}
// Chunk types as big-endian numbers.
constexpr std::uint32_t PngChunkType(const char (&name)[5]) {
  return (std::uint32_t(BYTE(name[0])) << 24) | (std::uint32_t(BYTE(name[1])) << 16) |
         (std::uint32_t(BYTE(name[2])) << 8) | std::uint32_t(BYTE(name[3]));
}
inline constexpr std::uint32_t PngIHDR = PngChunkType("IHDR");
inline constexpr std::uint32_t PngPLTE = PngChunkType("PLTE");
inline constexpr std::uint32_t PngtRNS = PngChunkType("tRNS");
inline constexpr std::uint32_t PngIDAT = PngChunkType("IDAT");
inline constexpr std::uint32_t PngIEND = PngChunkType("IEND");
// Animated PNG: the animation, each frame's control, and a frame's data.
inline constexpr std::uint32_t PngacTL = PngChunkType("acTL");
inline constexpr std::uint32_t PngfcTL = PngChunkType("fcTL");
inline constexpr std::uint32_t PngfdAT = PngChunkType("fdAT");
// A chunk whose first letter is upper case is critical: a reader may not skip it.
inline bool PngIsCritical(std::uint32_t type) { return (type & 0x20000000u) == 0; }
// Every byte of a chunk type is an ASCII letter.
bool PngValidChunkType(std::uint32_t type);

// The 13 bytes of IHDR.
struct PngHeader {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  int Depth = 0;
  int ColorType = 0;
  int Compression = 0;
  int Filter = 0;
  int Interlace = 0;
};

PngHeader DecodePngHeader(const BYTE* data);
void EncodePngHeader(const PngHeader& header, BYTE* data);
// Whether the header describes a file the reader takes: sizes from 1 to 2^31 - 1, a
// color type with one of its bit depths, methods 0 and interlace 0 or 1.
bool PngHeaderValid(const PngHeader& header);

// Samples per pixel of the color type.
int PngChannels(int colorType);
// Bytes a row of width pixels takes in the file (without its filter byte), and the
// bytes per complete pixel that the filters step back by (at least 1). Computed in
// 64 bits: a row may be larger than any block the program can have.
std::uint64_t PngRowBytes(const PngHeader& header, std::uint64_t width);
int PngFilterStep(const PngHeader& header);

// The seven passes of Adam7: the first column and row of each, and their steps.
struct PngPass {
  int X0, Y0, Dx, Dy;
};
inline constexpr PngPass PngAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
// Pixels across and rows of a pass of an image of that size (0 when the pass is empty).
std::uint32_t PngPassWidth(const PngPass& pass, std::uint32_t width);
std::uint32_t PngPassHeight(const PngPass& pass, std::uint32_t height);
