// Writing PNG chunks to a buffered stream: each with its length, type and CRC; the
// image data gathered into IDAT chunks of up to a megabyte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/win/types.h"

class PngOutput {
 public:
  explicit PngOutput(std::FILE* file) : File_(file) {}

  // Each returns false when the stream refuses the bytes.
  bool Signature();
  bool Chunk(std::uint32_t type, const BYTE* data, std::size_t length);
  // Image data: appended, written as IDAT chunks when a megabyte has gathered and
  // by FlushData.
  bool AppendData(const BYTE* data, std::size_t length);
  bool FlushData();

 private:
  std::FILE* File_;
  std::vector<BYTE> Data_;
};
