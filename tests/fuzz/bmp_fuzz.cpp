// libFuzzer harness of the BMP reader. Each input is a file, read from memory with no
// window: with the quantizing load when the last byte is odd, and questions (a cut
// run-length file) answered by the bits of the last byte from bit 1 on. When it
// loads (and is not large), the picture is saved with the BMP writer and read back,
// and must come back with the same pixels and colors.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/bmp/bmp.h"
#include "formats/codec.h"
#include "fuzz_support.h"
#include "image/imagerecord.h"
#include "platform/win/gdi.h"

namespace {

constexpr std::uint64_t RoundTripPixels = 1 << 18;

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "bmp_fuzz: %s\n", why);
  std::abort();
}

ReadResult Read(const std::uint8_t* data, std::size_t size, bool read8Bit, std::uint8_t answers) {
  static const std::uint8_t none = 0;  // a null pointer would name a file
  ReadOptions options;
  options.Read8Bit = read8Bit;
  fuzz::AnsweringReport report(answers);
  ReadResult r = ReadBMP(ImageSource::Memory(size ? data : &none, size, "input.bmp"), options, report);
  if (r.Status == CodecStatus::Done) {
    if (!report.RecognizedSeen) Fail("a picture without its file recognized");
    if (report.ErrorSeen) Fail("a picture after an error");
  } else {
    if (r.Image.Bits) Fail("a failed load left a picture");
    if (r.Status == CodecStatus::Failed && !report.ErrorSeen) Fail("a failure without its message");
  }
  return r;
}

// A local record's pixels, palette and palette block, freed.
void Release(ImageRecord& record) {
  record.DiscardImage();
  if (record.Palette) DeleteObject(record.Palette);
  record.Palette = nullptr;
  record.LogPalette.reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t last = size ? data[size - 1] : 0;
  ReadResult read = Read(data, size, (last & 1) != 0, static_cast<std::uint8_t>(last >> 1));
  if (read.Status != CodecStatus::Done) return 0;
  fuzz::CheckPicture("bmp_fuzz", read.Image);
  const Picture& p = read.Image;
  const LONG width = p.Header.biWidth, height = p.Header.biHeight;
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > RoundTripPixels) return 0;

  ImageRecord record;
  InstallImage(record, std::move(read.Image));
  record.ImageLoaded = 1;
  const std::vector<BYTE> pixels(record.Bits, record.Bits + record.ImageSize);
  const std::vector<RGBQUAD> colors(record.ColorTable, record.ColorTable + record.NumColors);
  const bool eightBit = record.Is8Bit != 0;
  const std::string output = fuzz::ScratchPath("output.bmp");
  SilentReport silent;
  const WriteResult saved = WriteBMP(record, WriteOptions{}, output, silent);
  Release(record);
  if (saved.Status != CodecStatus::Done) return 0;

  ReadResult back = ReadBMP(ImageSource::File(output), ReadOptions{}, silent);
  if (back.Status != CodecStatus::Done) Fail("a file the writer made does not read back");
  fuzz::CheckPicture("bmp_fuzz", back.Image);
  const Picture& b = back.Image;
  if (b.Header.biWidth != width || b.Header.biHeight != height || (b.Header.biBitCount == 8) != eightBit)
    Fail("the form changed");
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  ImageSizeFor(width, height, eightBit ? 8 : 24, rowBytes, imageSize);
  if (imageSize != pixels.size() || std::memcmp(b.Bits.get(), pixels.data(), pixels.size()) != 0)
    Fail("the pixels changed on the way through the writer");
  if (b.NumColors != colors.size() ||
      (!colors.empty() && std::memcmp(b.Colors, colors.data(), colors.size() * sizeof(RGBQUAD)) != 0))
    Fail("the colors changed on the way through the writer");
  return 0;
}
