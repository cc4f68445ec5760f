// libFuzzer harness of the JPEG reader through the program's glue: libjpeg's error,
// warning and progress hooks, the abandon point they leave through, the cancel step.
// The last byte chooses the load options and whether the Cancel item is clicked at
// some progress report; the bits of the first byte answer the questions (a warning,
// the cancel's confirmation). A picture that loads is written with the JPEG writer
// and must read back at its size.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/imagewindow.h"
#include "app/longops.h"
#include "formats/jpeg/jpeg.h"
#include "fuzz_support.h"
#include "image/imagerecord.h"
#include "platform/backend/headless/headless.h"
#include "platform/win/input.h"

namespace {

// Larger pictures are refused by the program's own limit: a file cut short decodes
// in full (the missing data as gray), so a small input claiming a large picture
// would keep one run busy without reaching new code.
constexpr unsigned long long MaxPixels = 1ull << 22;
constexpr std::uint64_t RoundTripPixels = 1 << 16;
constexpr UINT CancelCommand = 1058;

// The Cancel item is clicked only during the first read of the input that asked.
bool CancelArmed = false;

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "jpeg_fuzz: %s\n", why);
  std::abort();
}

void CheckRecord(const TImageWindow& w) {
  if (!ImageRecordSound(w)) Fail("the record does not describe its pixels");
  if (static_cast<unsigned long long>(w.Width) * static_cast<unsigned long long>(w.Height) > MaxPixels)
    Fail("a picture above the limit loaded");
}

int Read(const std::string& path) { return fuzz::ReadUnder(OpReadJpeg, ReadJPEG, path); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartProgram();
  SetMaxImagePixels(MaxPixels);
  const std::uint8_t options = size ? data[size - 1] : 0;
  fuzz::PrepareInput(size ? data[0] : 0);
  const std::string input = fuzz::WriteInput(data, size, "input.jpg");
  TImageWindow& w = *MainWindow;
  w.Read8Bit = options & 1;
  w.Quant2Pass = (options >> 1) & 1;
  w.FloydStDithering = (options >> 2) & 1;
  w.GrayScaleLoad = (options >> 3) & 1;
  w.NColorsQuant = static_cast<std::int16_t>(8 + (size > 1 ? data[size - 2] : 0) % 249);
  const int cancelAt = options >> 4;
  if (cancelAt) {
    CancelArmed = true;
    HWND hwnd = w.HWindow;
    fuzz::Backend().AtPump(cancelAt, [hwnd] {
      if (CancelArmed) win::input::ChooseMenuCommand(hwnd, CancelCommand);
    });
  }

  const int loaded = Read(input);
  CancelArmed = false;
  if (!loaded) {
    if (w.Bits || w.ImageLoaded) Fail("a failed load left an image");
    return 0;
  }
  CheckRecord(w);

  if (static_cast<std::uint64_t>(w.Width) * static_cast<std::uint64_t>(w.Height) <= RoundTripPixels) {
    const LONG width = w.Width, height = w.Height;
    const std::string output = fuzz::ScratchPath("output.jpg");
    fuzz::PrepareInput(0);
    w.SetOperation(OpWriteJpeg);
    const int saved = WriteJPEG(output.c_str());
    w.SetOperation(OpNone);
    if (!saved) Fail("the writer refused a picture the reader made");
    w.GrayScaleLoad = 0;
    if (!Read(output)) Fail("a file the writer made does not read back");
    if (w.Width != width || w.Height != height) Fail("the size changed on the way through the writer");
  }
  fuzz::DropImage();
  return 0;
}
