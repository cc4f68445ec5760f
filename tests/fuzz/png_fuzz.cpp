// libFuzzer harness of the PNG reader. Each input is a file: it is read, with the
// color cube when the last byte is odd, the questions answered from the byte before;
// when it loads, the image is saved with the PNG writer and read back, and must come
// back with the same pixels and colors.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/imagewindow.h"
#include "app/longops.h"
#include "formats/png/png.h"
#include "fuzz_support.h"

namespace {

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "png_fuzz: %s\n", why);
  std::abort();
}

int Read(const std::string& path) { return fuzz::ReadUnder(OpReadPng, ReadPNG, path); }

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Pictures the header claims beyond this many pixels are passed over: a cut file
// keeps its size on Yes, so a few bytes could keep one run busy for long.
constexpr std::uint64_t MaxPixels = 1u << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 24 && std::uint64_t{Be32(data + 16)} * Be32(data + 20) > MaxPixels) return 0;
  fuzz::StartProgram();
  fuzz::PrepareInput(size >= 2 ? data[size - 2] : 0);
  const std::string input = fuzz::WriteInput(data, size, "input.png");
  TImageWindow& w = *MainWindow;
  w.Read8Bit = size && (data[size - 1] & 1) ? 1 : 0;

  if (!Read(input)) {
    if (w.Bits || w.ImageLoaded) Fail("a failed load left an image");
    return 0;
  }
  fuzz::CheckRecord("png_fuzz");

  const std::vector<BYTE> pixels(w.Bits, w.Bits + w.ImageSize);
  const std::vector<RGBQUAD> colors(w.ColorTable, w.ColorTable + w.NumColors);
  const LONG width = w.Width, height = w.Height;
  const bool eightBit = w.Is8Bit != 0;
  const std::string output = fuzz::ScratchPath("output.png");
  w.SetOperation(OpWritePng);
  const int saved = WritePNG(output.c_str());
  w.SetOperation(OpNone);
  if (!saved) Fail("a loaded image could not be saved");
  w.Read8Bit = 0;
  fuzz::PrepareInput(0);
  if (!Read(output)) Fail("a file the writer made does not read back");
  fuzz::CheckRecord("png_fuzz");
  if (w.Width != width || w.Height != height || (w.Is8Bit != 0) != eightBit) Fail("the form changed");
  if (std::memcmp(w.Bits, pixels.data(), pixels.size()) != 0) Fail("the pixels changed on the way through the writer");
  if (eightBit && (w.NumColors != colors.size() ||
                   std::memcmp(w.ColorTable, colors.data(), colors.size() * sizeof(RGBQUAD)) != 0))
    Fail("the colors changed on the way through the writer");
  fuzz::DropImage();
  return 0;
}
