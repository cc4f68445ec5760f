// libFuzzer harness of the JPEG reader and its glue: libjpeg's error, warning and
// progress hooks and the abandon point they leave through. The input is read from
// memory with no application object. The last byte chooses the load options and
// the progress report at which a cancel unwinds out of the report; the bits of the
// first byte answer the questions (a warning). A picture that loads must describe
// its pixels; a small one is written with the JPEG writer and must read back at
// its size.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "formats/codec.h"
#include "formats/jpeg/jpeg.h"
#include "fuzz_support.h"
#include "image/imagerecord.h"
#include "platform/win/gdi.h"
#include "platform/win/palettes.h"

namespace {

// Larger pictures are refused by the program's own limit: a file cut short decodes
// in full (the missing data as gray), so a small input claiming a large picture
// would keep one run busy without reaching new code.
constexpr unsigned long long MaxPixels = 1ull << 22;
constexpr std::uint64_t RoundTripPixels = 1 << 16;

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "jpeg_fuzz: %s\n", why);
  std::abort();
}

// Answers from the input, and a pending cancel carried out at the cancelAt-th
// progress report (0: never), as the window's report does.
class CancellingReport : public fuzz::AnsweringReport {
 public:
  CancellingReport(std::uint8_t answers, int cancelAt) : AnsweringReport(answers), CancelAt_(cancelAt) {}
  void Progress(int, int, int) override {
    if (CancelAt_ && ++Reports_ == CancelAt_) AbandonOperation();
  }

 private:
  int CancelAt_;
  int Reports_ = 0;
};

// The record a read picture goes into for the round trip, released afterwards.
struct LocalRecord {
  ImageRecord Record;
  // The record frees its own block and palettes.
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetMaxImagePixels(MaxPixels);
  const std::uint8_t choice = size ? data[size - 1] : 0;
  ReadOptions options;
  options.Read8Bit = choice & 1;
  options.Quant2Pass = (choice >> 1) & 1;
  options.FloydStDithering = (choice >> 2) & 1;
  options.GrayScaleLoad = (choice >> 3) & 1;
  options.NColorsQuant = 8 + (size > 1 ? data[size - 2] : 0) % 249;
  CancellingReport report(size ? data[0] : 0, choice >> 4);

  ReadResult read = ReadJPEG(ImageSource::Memory(data, size, "input.jpg"), options, report);
  if (read.Status != CodecStatus::Done) {
    if (read.Image.Bits) Fail("a failed read returned pixels");
    if (read.Status == CodecStatus::Failed && !report.ErrorSeen) Fail("a read failed without an error");
    return 0;
  }
  if (!report.RecognizedSeen) Fail("a picture was read without its file being recognized");
  fuzz::CheckPicture("jpeg_fuzz", read.Image);
  const LONG width = read.Image.Header.biWidth, height = read.Image.Header.biHeight;
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > MaxPixels)
    Fail("a picture above the limit loaded");
  if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > RoundTripPixels) return 0;

  LocalRecord local;
  InstallImage(local.Record, std::move(read.Image));
  local.Record.ImageLoaded = 1;
  const std::string output = fuzz::ScratchPath("output.jpg");
  SilentReport silent;
  if (WriteJPEG(local.Record, WriteOptions{}, output, silent).Status != CodecStatus::Done)
    Fail("the writer refused a picture the reader made");
  ReadResult back = ReadJPEG(ImageSource::File(output), ReadOptions{}, silent);
  if (back.Status != CodecStatus::Done) Fail("a file the writer made does not read back");
  if (back.Image.Header.biWidth != width || back.Image.Header.biHeight != height)
    Fail("the size changed on the way through the writer");
  std::remove(output.c_str());
  return 0;
}
