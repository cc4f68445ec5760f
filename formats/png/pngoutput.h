// Writing PNG chunks to a buffered stream: each with its length, type and CRC; the
// image data gathered into IDAT chunks of up to a megabyte (or, for an animation's
// later frames, fdAT chunks, each with the next sequence number first).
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
  // The image data that follows goes into fdAT chunks numbered from *sequence on (null:
  // IDAT chunks again); the number is advanced for each chunk.
  void FrameData(std::uint32_t* sequence) { Sequence_ = sequence; }

 private:
  std::FILE* File_;
  std::vector<BYTE> Data_;
  std::uint32_t* Sequence_ = nullptr;
};
