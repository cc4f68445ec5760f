// libFuzzer harness of the Targa reader. Each input is a file read from memory, with
// the quantizing read when the last byte is odd and the questions (a file cut short)
// answered by the bits of the first byte; a picture it returns is checked,
// written with the Targa writer and read back, and must come back with the same
// pixels and colors. No application object: the codecs run on reports of their own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "formats/codec.h"
#include "formats/targa/targa.h"
#include "fuzz_support.h"
#include "image/imagerecord.h"
#include "platform/win/gdi.h"

namespace {

constexpr const char* Harness = "targa_fuzz";

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "%s: %s\n", Harness, why);
  std::abort();
}

// Pictures the header claims beyond this many pixels are read with every question
// answered No: a file cut short loads in full when the user goes on (its missing
// bytes read as 255), so a Yes to an input of 30 bytes could keep one run busy for
// many seconds without reaching any new code.
constexpr long MaxPixels = 1L << 22;

// The least input a whole file of that many pixels takes: a run packet of one byte
// and one pixel of one byte for each 128 pixels.
constexpr long LeastBytesFor(long pixels) { return (pixels + 127) / 128 * 2; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool claimsTooMuch = false;
  if (size >= 16) {
    const long width = data[12] | (data[13] << 8);
    const long height = data[14] | (data[15] << 8);
    claimsTooMuch = width * height > MaxPixels;
    // An input that could hold them all would be read in full: too slow to be of use.
    if (claimsTooMuch && static_cast<long>(size) >= LeastBytesFor(width * height)) return 0;
  }
  ReadOptions options;
  options.Read8Bit = size && (data[size - 1] & 1);
  fuzz::AnsweringReport report(claimsTooMuch ? 0 : (size ? data[0] : 0));
  // Null data would name a file: an empty input is an empty buffer.
  static const std::uint8_t none = 0;
  ReadResult read = ReadTarga(ImageSource::Memory(size ? data : &none, size, "input.tga"), options, report);
  // Too short for what its header claims: the question comes (and its No ends the
  // read) before the picture's block is allocated.
  if (claimsTooMuch && read.Status == CodecStatus::Done) Fail("a file too short for its pixels was read");
  if (read.Status != CodecStatus::Done) {
    if (read.Image.Bits) Fail("a failed read returned pixels");
    if (read.Status == CodecStatus::Failed && !report.ErrorSeen) Fail("a failed read reported no error");
    return 0;
  }
  if (!report.RecognizedSeen) Fail("a picture came without its file being recognized");
  if (report.ErrorSeen) Fail("a picture came after an error");
  fuzz::CheckPicture(Harness, read.Image);

  ImageRecord record;
  InstallImage(record, std::move(read.Image));
  record.ImageLoaded = 1;
  const std::vector<BYTE> pixels(record.Bits, record.Bits + record.ImageSize);
  const std::vector<RGBQUAD> colors(record.ColorTable, record.ColorTable + record.NumColors);

  static const std::string output = fuzz::ScratchPath("output.tga");
  SilentReport silent;
  const WriteResult written = WriteTarga(record, WriteOptions{}, output, silent);
  if (written.Status == CodecStatus::Done) {
    // Read back without quantizing, so that a 24-bit picture stays one.
    SilentReport again;
    ReadResult back = ReadTarga(ImageSource::File(output), ReadOptions{}, again);
    if (back.Status != CodecStatus::Done) Fail("a file the writer made does not read back");
    const Picture& p = back.Image;
    fuzz::CheckPicture(Harness, p);
    if (p.Header.biWidth != record.Width || p.Header.biHeight != record.Height ||
        (p.Header.biBitCount == 8) != (record.Is8Bit != 0))
      Fail("the form changed");
    if (p.NumColors != record.NumColors) Fail("the number of colors changed");
    if (std::memcmp(p.Bits.get(), pixels.data(), pixels.size()) != 0)
      Fail("the pixels changed on the way through the writer");
    if (!colors.empty() && std::memcmp(p.Colors, colors.data(), colors.size() * sizeof(RGBQUAD)) != 0)
      Fail("the colors changed on the way through the writer");
  }
  FreeImageBits(record.Bits);
  record.Bits = nullptr;
  record.LogPalette.reset();
  if (record.Palette) DeleteObject(record.Palette);
  record.Palette = nullptr;
  return 0;
}
