// The bytes of a GIF file: single bytes, fixed-size fields and data sub-blocks, with
// the end of the file reported as "Premature EOF in GIF file".
#pragma once
#include <cstddef>
#include <cstdio>

#include "formats/gif/gifreport.h"
#include "platform/win/types.h"

class GifInput {
 public:
  GifInput(std::FILE* file, CodecReport& report) : File_(file), Report_(report) {}

  // One byte; the end of the file is an error.
  BYTE Byte();
  // As many bytes as asked for; false when the file ends first.
  bool Read(BYTE* destination, std::size_t count);
  // One sub-block: the count byte, then that many bytes to destination (room for 255).
  // Returns the count; 0 ends a sequence of sub-blocks.
  int SubBlock(BYTE* destination);
  // Reads sub-blocks up to and including the one of count 0.
  void SkipSubBlocks();

  CodecReport& Report() { return Report_; }

 private:
  std::FILE* File_;
  CodecReport& Report_;
};
