// libFuzzer harness of the BMP reader. Each input is a file: it is read, with the
// quantizing load when the last byte is odd, and the question about a cut
// run-length file answered by its bit 1; when it loads (and is not large), the image
// is saved with the BMP writer and read back, and must come back with the same
// pixels and colors.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/imagewindow.h"
#include "app/longops.h"
#include "formats/bmp/bmp.h"
#include "fuzz_support.h"

namespace {

constexpr std::uint64_t RoundTripPixels = 1 << 18;

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "bmp_fuzz: %s\n", why);
  std::abort();
}

void CheckRecord(const TImageWindow& w) {
  if (w.Width <= 0 || w.Height <= 0) Fail("bad size");
  const std::uint64_t used = static_cast<std::uint64_t>(w.Width) * (w.Is8Bit ? 1 : 3);
  if (w.RowBytes <= 0 || static_cast<std::uint64_t>(w.RowBytes) < used || w.RowBytes % 4 != 0) Fail("bad row size");
  if (static_cast<std::uint64_t>(w.RowBytes) * static_cast<std::uint64_t>(w.Height) != w.ImageSize) Fail("bad image size");
  if (w.Is8Bit ? (w.NumColors < 1 || w.NumColors > 256) : w.NumColors != 0) Fail("bad colors");
  if (w.ColorTableSize != 4 * w.NumColors) Fail("bad color table size");
  if (w.DibHeader.biBitCount != (w.Is8Bit ? 8 : 24) || w.DibHeader.biCompression != 0) Fail("bad header");
  if (w.DibHeader.biWidth != w.Width || w.DibHeader.biHeight != w.Height) Fail("header and record differ");
  if (!w.Bits) Fail("no pixels");
}

int Read(const std::string& path) { return fuzz::ReadUnder(OpReadBmp, ReadBMP, path); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t last = size ? data[size - 1] : 0;
  fuzz::StartProgram();
  fuzz::PrepareInput(static_cast<std::uint8_t>(last >> 1));
  const std::string input = fuzz::WriteInput(data, size, "input.bmp");
  TImageWindow& w = *MainWindow;
  w.Read8Bit = (last & 1) ? 1 : 0;

  if (!Read(input)) {
    if (w.Bits || w.ImageLoaded) Fail("a failed load left an image");
    return 0;
  }
  CheckRecord(w);
  // Touch every byte: a block shorter than the record says shows under the sanitizer.
  unsigned sum = 0;
  for (DWORD i = 0; i < w.ImageSize; ++i) sum += w.Bits[i];
  if (sum == 0xFFFFFFFFu) std::fputc(' ', stderr);

  if (static_cast<std::uint64_t>(w.Width) * static_cast<std::uint64_t>(w.Height) > RoundTripPixels) {
    fuzz::DropImage();
    return 0;
  }
  const std::vector<BYTE> pixels(w.Bits, w.Bits + w.ImageSize);
  const std::vector<RGBQUAD> colors(w.ColorTable, w.ColorTable + w.NumColors);
  const LONG width = w.Width, height = w.Height;
  const bool eightBit = w.Is8Bit != 0;
  const std::string output = fuzz::ScratchPath("output.bmp");
  fuzz::PrepareInput(0);
  w.SetOperation(OpWriteBmp);
  const int saved = WriteBMP(output.c_str(), BmpWindowsForm);
  w.SetOperation(OpNone);
  if (saved) {
    w.Read8Bit = 0;
    if (!Read(output)) Fail("a file the writer made does not read back");
    CheckRecord(w);
    if (w.Width != width || w.Height != height || (w.Is8Bit != 0) != eightBit) Fail("the form changed");
    if (std::memcmp(w.Bits, pixels.data(), pixels.size()) != 0) Fail("the pixels changed on the way through the writer");
    if (w.NumColors != colors.size() ||
        (!colors.empty() && std::memcmp(w.ColorTable, colors.data(), colors.size() * sizeof(RGBQUAD)) != 0))
      Fail("the colors changed on the way through the writer");
  }
  fuzz::DropImage();
  return 0;
}
