// Hand-built GIF files for the reader's and writer's tests: the blocks of a file, and
// LZW code streams written (and read back) with the code widths a decoder uses.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fnv1a.h"
#include "platform/win/types.h"

namespace giftest {

using Bytes = std::vector<BYTE>;

struct Rgb {
  BYTE r, g, b;
};

// LZW codes packed least significant bit first. The width follows the table: it
// starts at code size + 1 and grows when the next free code reaches 2^width (up to
// 12); a clear code starts again.
class CodeStream {
 public:
  explicit CodeStream(int codeSize);
  int Clear() const { return 1 << CodeSize_; }
  int End() const { return Clear() + 1; }
  int NextFree() const { return NextFree_; }
  int Width() const { return Width_; }
  // Appends one code at the current width and then follows the table.
  CodeStream& Code(int code);
  CodeStream& Codes(const std::vector<int>& codes);
  // The packed bytes, the last one padded with zero bits.
  Bytes Data() const;

 private:
  int CodeSize_;
  int Width_;
  int NextFree_;
  bool AfterClear_ = true;
  Bytes Bytes_;
  std::uint32_t Acc_ = 0;
  int AccBits_ = 0;
};

// Splits data into sub-blocks of at most blockSize bytes and appends the empty one.
Bytes SubBlocks(const Bytes& data, int blockSize = 255);

// The code size byte and the data sub-blocks of one image.
struct ImageData {
  int CodeSize = 2;
  Bytes Data;
  int BlockSize = 255;
};

// A whole file, block by block.
class GifFile {
 public:
  // "GIF" and the version; the screen descriptor with its flags (bit 7: a global
  // table of the given colors follows; bits 0-2: the size field).
  GifFile& Header(const std::string& version = "89a");
  GifFile& Screen(WORD width, WORD height, BYTE flags, const std::vector<Rgb>& globalColors = {});
  GifFile& Extension(BYTE label, const Bytes& data);
  GifFile& Image(WORD width, WORD height, BYTE flags, const ImageData& image, const std::vector<Rgb>& localColors = {});
  GifFile& Raw(const Bytes& bytes);
  GifFile& Trailer();
  const Bytes& Data() const { return Bytes_; }

 private:
  Bytes Bytes_;
};

// A table of n distinct colors.
std::vector<Rgb> Palette(int n, int seed = 0);

// The codes of a GIF image's data read back as a decoder reads them, with the width
// each was read at (the reader stops at the end code or the end of the data).
struct ReadCode {
  int Code;
  int Width;
};
std::vector<ReadCode> ReadCodes(int codeSize, const Bytes& subBlocks);

}  // namespace giftest
