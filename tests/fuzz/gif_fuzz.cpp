// libFuzzer harness of the GIF reader. Each input is a file: it is read; when it
// loads (and is not large), the image is saved with the GIF writer and read back, and
// must come back with the same pixels.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/imagewindow.h"
#include "app/longops.h"
#include "formats/gif/gif.h"
#include "fuzz_support.h"

namespace {

constexpr std::uint64_t RoundTripPixels = 1 << 18;

// A crash that libFuzzer reports, with the reason on standard error.
[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "gif_fuzz: %s\n", why);
  std::abort();
}

void CheckRecord(const TImageWindow& w) {
  if (w.Width <= 0 || w.Height <= 0 || w.Width > 0xFFFF || w.Height > 0xFFFF) Fail("bad size");
  if (w.RowBytes < w.Width || w.RowBytes % 4 != 0) Fail("bad row size");
  if (static_cast<std::uint64_t>(w.RowBytes) * static_cast<std::uint64_t>(w.Height) != w.ImageSize) Fail("bad image size");
  if (w.NumColors < 2 || w.NumColors > 256 || w.ColorTableSize != 4 * w.NumColors || !w.Is8Bit) Fail("bad colors");
  if (!w.Bits) Fail("no pixels");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartProgram();
  fuzz::PrepareInput(size ? data[size - 1] : 0);
  const std::string input = fuzz::WriteInput(data, size, "input.gif");
  TImageWindow& w = *MainWindow;

  w.SetOperation(OpReadGif);
  const int loaded = ReadGIF(input.c_str());
  w.SetOperation(OpNone);
  if (!loaded) {
    if (w.Bits) Fail("a failed load left a pixel block");
    return 0;
  }
  w.ImageLoaded = 1;
  CheckRecord(w);

  // The way through the writer, for images small enough to keep the runs quick.
  if (static_cast<std::uint64_t>(w.Width) * static_cast<std::uint64_t>(w.Height) > RoundTripPixels) {
    fuzz::DropImage();
    return 0;
  }
  const std::vector<BYTE> pixels(w.Bits, w.Bits + w.ImageSize);
  const LONG width = w.Width, height = w.Height;
  const std::string output = fuzz::ScratchPath("output.gif");
  fuzz::PrepareInput(0);
  w.SetOperation(OpWriteGif);
  const int saved = WriteGIF(output.c_str());
  w.SetOperation(OpNone);
  if (saved) {
    w.SetOperation(OpReadGif);
    const int again = ReadGIF(output.c_str());
    w.SetOperation(OpNone);
    if (!again) Fail("a file the writer made does not read back");
    w.ImageLoaded = 1;
    CheckRecord(w);
    if (w.Width != width || w.Height != height) Fail("the size changed on the way through the writer");
    if (std::memcmp(w.Bits, pixels.data(), pixels.size()) != 0) Fail("the pixels changed on the way through the writer");
  }
  fuzz::DropImage();
  return 0;
}
