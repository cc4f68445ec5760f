// What the AVIF and HEIC harnesses share: one input read from memory by one of the
// two libheif readers, with the color cube when the last byte is odd and the
// questions answered from the byte before; a read picture must be sound.
#pragma once
#include <cstdint>

#include "formats/codec.h"
#include "fuzz_support.h"

// The system's AV1 decoder loses a few bytes on some damaged streams (40 bytes taken
// inside its own frames): those leaks are not these harnesses' finding.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdav1d.so\n"; }

// Pictures beyond 4 megapixels are refused as too large: a few bytes may claim a
// picture that would keep one run busy for long.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMaxImagePixels(1u << 22);
  return 0;
}

namespace fuzz {

inline int ReadHeifInput(const char* harness, const char* name, ReaderFunction reader, const std::uint8_t* data,
                         std::size_t size) {
  ReadInput(harness, reader, name, data, size);
  return 0;
}

}  // namespace fuzz
