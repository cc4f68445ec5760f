// What the AVIF and HEIC harnesses share: one input read from memory by one of the
// two libheif readers, with the color cube when the last byte is odd and the
// questions answered from the byte before; a read picture must be sound.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "formats/codec.h"
#include "fuzz_support.h"
#include "image/imagerecord.h"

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
  ReadOptions options;
  options.Read8Bit = size && (data[size - 1] & 1);
  AnsweringReport report(size >= 2 ? data[size - 2] : 0);
  static const std::uint8_t none = 0;
  const ReadResult read = reader(ImageSource::Memory(data ? data : &none, size, name), options, report);
  if (read.Status != CodecStatus::Done) {
    if (read.Image.Bits) {
      std::fprintf(stderr, "%s: a failed read returned pixels\n", harness);
      std::abort();
    }
    if (read.Status == CodecStatus::Failed && !report.ErrorSeen) {
      std::fprintf(stderr, "%s: a failed read reported no error\n", harness);
      std::abort();
    }
    return 0;
  }
  if (!report.RecognizedSeen) {
    std::fprintf(stderr, "%s: a picture came without its file recognized\n", harness);
    std::abort();
  }
  CheckPicture(harness, read.Image);
  return 0;
}

}  // namespace fuzz
