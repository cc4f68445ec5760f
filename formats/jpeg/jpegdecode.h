// The steps of a JPEG read that do not talk to the user: choosing the output,
// forming the picture's header and pixel block, and storing the decoded rows. The
// reader on the GUI thread and the early read of the command-line file share them.
#pragma once
#include <cstdint>
#include <cstdio>

#include "formats/codec.h"
#include "formats/jpeg/jpegglue.h"
#include "formats/quantizer/colorcube.h"

// One read. Trivially destructible: the library's error path leaves by longjmp.
struct JpegReadSession {
  jpeg_decompress_struct Info;
  JpegGlue Glue;
  std::FILE* File;
  std::uint64_t InputLength;  // the file's length, for progress by bytes (0: unknown)
  bool Created;
  bool Quantize;  // the options' Read8Bit
  // A CMYK or YCCK file: the library gives its inverted CMYK samples, and the rows
  // turn them into RGB themselves (gray when CmykGray), reduced for 8 bits to
  // GrayLevels gray levels (GrayIndex maps a gray value to its entry) or through
  // Cube, the read's color cube, which the caller owns.
  bool Cmyk;
  bool CmykGray;
  int GrayLevels;
  BYTE GrayIndex[256];
  ColorCube* Cube;
  LONG RowPosition;  // offset in Bits of the row the next decoded row goes to
  LONG RowStride;
  // The new picture: its header and colors, and its pixel block.
  BITMAPINFOHEADER Header;
  RGBQUAD Colors[256];
  DWORD NumColors;
  BYTE* Bits;
  // The file's metadata, held by the caller; collected once the header is read.
  PictureMetadata* Metadata;
};

// The RGB of inverted CMYK samples (as the library gives Adobe's files): each of
// red, green and blue is its inverted ink times the inverted black, over 255,
// rounded.
inline BYTE CmykChannel(BYTE inverted, BYTE black) {
  return static_cast<BYTE>((static_cast<unsigned>(inverted) * black + 127) / 255);
}
// Gray from red, green and blue, weighted as the library weighs them.
inline BYTE GrayOf(BYTE red, BYTE green, BYTE blue) {
  return static_cast<BYTE>((19595u * red + 38470u * green + 7471u * blue + 32768u) >> 16);
}

// Gray output for gray files or when gray loading is asked for, RGB otherwise; the
// quantizer's settings from the options. A CMYK or YCCK file comes out as CMYK,
// which the rows convert (the library can neither convert nor quantize it).
void SelectJpegMethods(JpegReadSession& s, const ReadOptions& options);
// The row length and block size of the output; false when they cannot be formed.
bool JpegOutputSize(const JpegReadSession& s, LONG& rowBytes, DWORD& imageSize);
// Once the decompression has started: the output has one or three components, or
// color indexes.
bool JpegOutputSupported(const JpegReadSession& s);
// Makes the header of the decoded picture and allocates its pixel block (and, for an
// 8-bit picture from a CMYK file, sets its color table and starts its cube).
bool StartJpegOutput(JpegReadSession& s);
// The quantizer's color map becomes the picture's color table.
void CopyJpegColorMap(JpegReadSession& s);
// Decodes every row into the pixel block: color indexes as they come, gray or RGB
// samples as blue, green, red pixels, CMYK samples converted; the top row is the
// block's last.
void StoreJpegRows(JpegReadSession& s);
// Before jpeg_read_header: the markers the metadata comes in are kept. After it:
// the metadata goes to the caller's (when the session has one).
void KeepJpegMetadata(JpegReadSession& s);
void CollectJpegMetadata(JpegReadSession& s);
// The decoded picture: the session's header, colors, pixel block and metadata (the
// session no longer holds the block).
Picture TakeJpegPicture(JpegReadSession& s);
