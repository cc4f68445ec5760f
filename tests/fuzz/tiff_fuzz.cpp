// libFuzzer harness of the TIFF reader. Each input is a file read from memory, with
// the color cube when the last byte is odd, the questions answered from the byte
// before; when it reads, the picture is saved losslessly with the TIFF writer and
// read back, and must come back with the same pixels. No application object runs.
#include <cstdint>
#include <string>
#include <utility>

#include "formats/codec.h"
#include "formats/tiff/tiff.h"
#include "fuzz_support.h"

namespace {

constexpr const char* Harness = "tiff_fuzz";

// Pictures beyond this many pixels are passed over: a cut file keeps its size on
// Yes, so a few bytes could keep one run busy for long.
constexpr unsigned long long MaxPixels = 1u << 22;

const std::string& OutputPath() {
  static const std::string path = fuzz::ScratchPath("output.tif");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetMaxImagePixels(MaxPixels);
  ReadResult read = fuzz::ReadInput(Harness, ReadTIFF, "input.tif", data, size);
  if (read.Status != CodecStatus::Done) return 0;

  fuzz::CheckLosslessRoundTrip(Harness, std::move(read.Image), WriteTIFF, ReadTIFF, OutputPath());
  return 0;
}
