// libFuzzer harness of the AVIF reader (libheif): each input is a file read from
// memory. Built only where the library is.
#include "formats/heif/heif.h"
#include "heif_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::ReadHeifInput("avif_fuzz", "input.avif", ReadAVIF, data, size);
}
