// libFuzzer harness of the HEIC reader (libheif): each input is a file read from
// memory. Built only where the library is.
#include "formats/heif/heif.h"
#include "heif_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::ReadHeifInput("heic_fuzz", "input.heic", ReadHEIC, data, size);
}
