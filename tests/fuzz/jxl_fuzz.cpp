// libFuzzer harness of the JPEG XL reader (libjxl). Each input is a file read from
// memory, with the color cube when the last byte is odd, the questions answered from
// the byte before; a read picture must be sound. No application object runs. Built
// empty where the library is left out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "formats/codec.h"
#include "fuzz_support.h"
#include "image/imagerecord.h"
#ifdef PAXIM_HAVE_LIBJXL
#include "formats/jxl/jxl.h"
#endif

// Pictures beyond 4 megapixels are refused as too large: a few bytes may claim a
// picture that would keep one run busy for long.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetMaxImagePixels(1u << 22);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#ifdef PAXIM_HAVE_LIBJXL
  fuzz::ReadInput("jxl_fuzz", ReadJXL, "input.jxl", data, size);
#else
  (void)data;
  (void)size;
#endif
  return 0;
}
