// libFuzzer harness of the GIF reader. Each input is a file, read from memory with
// no application object; when it loads (and is not large), the picture is saved with
// the GIF writer and read back, and must come back with the same pixels.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/gif/gif.h"
#include "fuzz_support.h"
#include "image/imagerecord.h"
#include "platform/win/gdi.h"

namespace {

constexpr std::uint64_t RoundTripPixels = 1 << 18;

// A crash that libFuzzer reports, with the reason on standard error.
[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "gif_fuzz: %s\n", why);
  std::abort();
}

// The shared check, with the color count raised to cover the largest index: a GIF
// image's indexes may go beyond its color table (they are kept, and shown black, as
// the file has them), which the shared check would take for a fault.
void CheckGifPicture(Picture& p) {
  const DWORD numColors = p.NumColors;
  const DWORD clrUsed = p.Header.biClrUsed;
  if (p.Bits && p.Header.biBitCount == 8 && p.Header.biWidth > 0 && p.Header.biHeight > 0 && numColors >= 1 &&
      numColors == clrUsed) {
    const DWORD used =
        DWORD{LargestIndex(p.Bits.get(), DibRowBytes(p.Header.biWidth, 8), p.Header.biWidth, p.Header.biHeight)} + 1;
    if (used > numColors) p.NumColors = p.Header.biClrUsed = used;
  }
  fuzz::CheckPicture("gif_fuzz", p);
  p.NumColors = numColors;
  p.Header.biClrUsed = clrUsed;
}

// Frees the record's pixel block and palette.
void Release(ImageRecord& record) {
  record.DiscardImage();
  record.LogPalette.reset();
  if (record.Palette) DeleteObject(record.Palette);
  record.Palette = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::AnsweringReport report(size ? data[size - 1] : 0);
  ReadResult read = ReadGIF(ImageSource::Memory(data, size, "input.gif"), ReadOptions{}, report);
  if (read.Status != CodecStatus::Done) {
    if (read.Image.Bits) Fail("a failed load returned a pixel block");
    if (read.Status == CodecStatus::Failed && !report.ErrorSeen) Fail("a failed load reported no error");
    return 0;
  }
  if (!report.RecognizedSeen) Fail("a picture came without the file recognized");
  CheckGifPicture(read.Image);
  if (read.Image.Header.biBitCount != 8) Fail("not an 8-bit picture");

  // The way through the writer, for pictures small enough to keep the runs quick.
  const LONG width = read.Image.Header.biWidth, height = read.Image.Header.biHeight;
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > RoundTripPixels) return 0;
  ImageRecord record;
  InstallImage(record, std::move(read.Image));
  record.ImageLoaded = 1;
  const std::vector<BYTE> pixels(record.Bits, record.Bits + record.ImageSize);
  static const std::string output = fuzz::ScratchPath("output.gif");
  SilentReport silent;
  const WriteResult written = WriteGIF(record, WriteOptions{}, output, silent);
  if (written.Status == CodecStatus::Done) {
    fuzz::AnsweringReport again(0);
    ReadResult back = ReadGIF(ImageSource::File(output), ReadOptions{}, again);
    if (back.Status != CodecStatus::Done) Fail("a file the writer made does not read back");
    CheckGifPicture(back.Image);
    if (back.Image.Header.biWidth != width || back.Image.Header.biHeight != height)
      Fail("the size changed on the way through the writer");
    if (std::memcmp(back.Image.Bits.get(), pixels.data(), pixels.size()) != 0)
      Fail("the pixels changed on the way through the writer");
  }
  Release(record);
  return 0;
}
