// The steps of a JPEG read that do not talk to the user: choosing the output,
// forming the picture's header and pixel block, and storing the decoded rows. The
// reader on the GUI thread and the early read of the command-line file share them.
#pragma once
#include <cstdint>
#include <cstdio>

#include "formats/codec.h"
#include "formats/jpeg/jpegglue.h"

// One read. Trivially destructible: the library's error path leaves by longjmp.
struct JpegReadSession {
  jpeg_decompress_struct Info;
  JpegGlue Glue;
  std::FILE* File;
  std::uint64_t InputLength;  // the file's length, for progress by bytes (0: unknown)
  bool Created;
  bool Quantize;     // the options' Read8Bit
  LONG RowPosition;  // offset in Bits of the row the next decoded row goes to
  LONG RowStride;
  // The new picture: its header and colors, and its pixel block.
  BITMAPINFOHEADER Header;
  RGBQUAD Colors[256];
  DWORD NumColors;
  BYTE* Bits;
};

// Gray output for gray files or when gray loading is asked for, RGB otherwise (a
// CMYK file is then refused by the library with its own message); the quantizer's
// settings from the options.
void SelectJpegMethods(JpegReadSession& s, const ReadOptions& options);
// The row length and block size of the output; false when they cannot be formed.
bool JpegOutputSize(const JpegReadSession& s, LONG& rowBytes, DWORD& imageSize);
// Once the decompression has started: the output has one or three components, or
// color indexes.
bool JpegOutputSupported(const JpegReadSession& s);
// Makes the header of the decoded picture and allocates its pixel block.
bool StartJpegOutput(JpegReadSession& s);
// The quantizer's color map becomes the picture's color table.
void CopyJpegColorMap(JpegReadSession& s);
// Decodes every row into the pixel block: color indexes as they come, gray or RGB
// samples as blue, green, red pixels; the top row is the block's last.
void StoreJpegRows(JpegReadSession& s);
// The decoded picture: the session's header, colors and pixel block (the session
// no longer holds the block).
Picture TakeJpegPicture(JpegReadSession& s);
