// The largest picture an AVIF or HEIC file makes its library allocate before or while
// decoding, found without decoding: the canvas of a grid or overlay picture (from the
// item's own description), an AV1 stream's maximum frame (from its sequence headers)
// and an HEVC stream's picture (from its sequence parameter sets). None is bounded by
// the picture's stated size.
#pragma once
#include <cstddef>
#include <cstdint>

struct CodedSize {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  // Why the items cannot be read safely (each a reason from heifmessages.h), or null.
  const char* Flaw = nullptr;
};

// The largest (by area) of those sizes among the items the primary image is decoded
// from (the primary, the tiles and layers it is made of, its alpha and depth
// pictures) and every AV1 and HEVC configuration box. Zero width and height where
// none is found; damaged boxes are skipped (the library then judges them), but an
// item the decode reads that is described twice, or whose data lies past the end of
// the file or of its data box, is a flaw the library would read on past.
CodedSize LargestCodedSize(const std::uint8_t* data, std::size_t size);
