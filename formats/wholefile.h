// A reader's whole source in memory, for the libraries that decode from a buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/codec.h"

struct WholeSource {
  const std::uint8_t* Data = nullptr;
  std::size_t Size = 0;
  std::vector<std::uint8_t> Owned;  // a file's bytes; memory sources are not copied
};

// The bytes of the source: a file is opened as every reader opens it (a folder or,
// with RegularOnly, a FIFO refused) and read whole. False when it cannot be opened
// or read (error holds errno); throws std::bad_alloc when the memory cannot be had.
bool ReadWholeSource(const ImageSource& source, WholeSource& whole, int& error);
