// libFuzzer harness of the WEBP reader. Each input is a file read from memory, with
// the color cube when the last byte is odd, the questions answered from the byte
// before; when it reads, the picture is saved losslessly with the WEBP writer and
// read back, and must come back with the same pixels. No application object runs.
#include <cstdint>
#include <string>
#include <utility>

#include "formats/codec.h"
#include "formats/webp/webp.h"
#include "fuzz_support.h"

namespace {

constexpr const char* Harness = "webp_fuzz";

// Pictures beyond this many pixels are passed over: a cut file keeps its size on
// Yes, so a few bytes could keep one run busy for long.
constexpr unsigned long long MaxPixels = 1u << 22;

const std::string& OutputPath() {
  static const std::string path = fuzz::ScratchPath("output.webp");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetMaxImagePixels(MaxPixels);
  ReadResult read = fuzz::ReadInput(Harness, ReadWEBP, "input.webp", data, size);
  if (read.Status != CodecStatus::Done) return 0;
  // An extended file's canvas may claim more than a WebP bitstream holds: such a
  // picture reads, but cannot be written as WebP.
  if (read.Image.Header.biWidth > WebpMaxSide || read.Image.Header.biHeight > WebpMaxSide) return 0;

  fuzz::CheckLosslessRoundTrip(Harness, std::move(read.Image), WriteWEBP, ReadWEBP, OutputPath());
  return 0;
}
