// libFuzzer harness of the Targa reader. Each input is a file: it is read, with the
// quantizing load when the last byte is odd; when it loads, the image is saved with
// the Targa writer and read back, and must come back with the same pixels.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/imagewindow.h"
#include "app/longops.h"
#include "formats/targa/targa.h"
#include "fuzz_support.h"

namespace {

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "targa_fuzz: %s\n", why);
  std::abort();
}

void CheckRecord(const TImageWindow& w) {
  if (w.Width <= 0 || w.Height <= 0 || w.Width > 0xFFFF || w.Height > 0xFFFF) Fail("bad size");
  const LONG used = w.Is8Bit ? w.Width : w.Width * 3;
  if (w.RowBytes < used || w.RowBytes % 4 != 0) Fail("bad row size");
  if (static_cast<std::uint64_t>(w.RowBytes) * static_cast<std::uint64_t>(w.Height) != w.ImageSize) Fail("bad image size");
  if (w.Is8Bit ? (w.NumColors < 1 || w.NumColors > 256) : w.NumColors != 0) Fail("bad colors");
  if (w.ColorTableSize != 4 * w.NumColors || w.DibHeader.biClrUsed != w.NumColors) Fail("bad color counts");
  if (w.DibHeader.biBitCount != (w.Is8Bit ? 8 : 24)) Fail("bad bit count");
  if (!w.Bits) Fail("no pixels");
}

int Read(const std::string& path) { return fuzz::ReadUnder(OpReadTarga, ReadTarga, path); }

// Pictures the header claims beyond this many pixels are passed over: a file cut
// short loads in full (its missing bytes read as 255), so an input of 18 bytes could
// keep one run busy for many seconds without reaching any new code.
constexpr long MaxPixels = 1L << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 16) {
    const long width = data[12] | (data[13] << 8);
    const long height = data[14] | (data[15] << 8);
    if (width * height > MaxPixels) return 0;
  }
  fuzz::StartProgram();
  fuzz::PrepareInput(0);
  const std::string input = fuzz::WriteInput(data, size, "input.tga");
  TImageWindow& w = *MainWindow;
  w.Read8Bit = size && (data[size - 1] & 1) ? 1 : 0;

  if (!Read(input)) {
    if (w.Bits || w.ImageLoaded) Fail("a failed load left an image");
    return 0;
  }
  CheckRecord(w);

  const std::vector<BYTE> pixels(w.Bits, w.Bits + w.ImageSize);
  const std::vector<RGBQUAD> colors(w.ColorTable, w.ColorTable + w.NumColors);
  const LONG width = w.Width, height = w.Height;
  const bool eightBit = w.Is8Bit != 0;
  const std::string output = fuzz::ScratchPath("output.tga");
  w.SetOperation(OpWriteTarga);
  const int saved = WriteTarga(output.c_str());
  w.SetOperation(OpNone);
  if (saved) {
    // Read back without quantizing, so that a 24-bit image stays one.
    w.Read8Bit = 0;
    if (!Read(output)) Fail("a file the writer made does not read back");
    CheckRecord(w);
    if (w.Width != width || w.Height != height || (w.Is8Bit != 0) != eightBit) Fail("the form changed");
    if (std::memcmp(w.Bits, pixels.data(), pixels.size()) != 0) Fail("the pixels changed on the way through the writer");
    if (eightBit && std::memcmp(w.ColorTable, colors.data(), colors.size() * sizeof(RGBQUAD)) != 0)
      Fail("the colors changed on the way through the writer");
  }
  fuzz::DropImage();
  return 0;
}
