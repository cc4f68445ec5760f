// The largest picture an AVIF or HEIC file makes its library allocate before or while
// decoding, found without decoding: the canvas of a grid or overlay picture (from the
// item's own description) and an AV1 stream's maximum frame (from its sequence
// headers). Neither is bounded by the picture's stated size.
#pragma once
#include <cstddef>
#include <cstdint>

struct CodedSize {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
};

// The largest (by area) of those sizes among the items the primary image is decoded
// from (the primary, the tiles and layers it is made of, its alpha and depth
// pictures) and every AV1 configuration box. Zero width and height where none is
// found; damaged boxes are skipped (the library then judges them).
CodedSize LargestCodedSize(const std::uint8_t* data, std::size_t size);
