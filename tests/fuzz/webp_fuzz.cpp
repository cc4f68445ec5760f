// libFuzzer harness of the WEBP reader. Each input is a file read from memory, with
// the color cube when the last byte is odd, the questions answered from the byte
// before; when it reads, the picture is saved losslessly with the WEBP writer and
// read back, and must come back with the same pixels. No application object runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/codec.h"
#include "formats/webp/webp.h"
#include "fuzz_support.h"
#include "image/imagerecord.h"

namespace {

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "webp_fuzz: %s\n", why);
  std::abort();
}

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
  ReadOptions options;
  options.Read8Bit = size && (data[size - 1] & 1);
  fuzz::AnsweringReport report(size >= 2 ? data[size - 2] : 0);
  static const std::uint8_t none = 0;
  ReadResult read = ReadWEBP(ImageSource::Memory(data ? data : &none, size, "input.webp"), options, report);
  if (read.Status != CodecStatus::Done) {
    if (read.Image.Bits) Fail("a failed read returned pixels");
    if (read.Status == CodecStatus::Failed && !report.ErrorSeen) Fail("a failed read reported no error");
    return 0;
  }
  if (!report.RecognizedSeen) Fail("a picture came without its file recognized");
  fuzz::CheckPicture("webp_fuzz", read.Image);

  // An extended file's canvas may claim more than a WebP bitstream holds: such a
  // picture reads, but cannot be written as WebP.
  if (read.Image.Header.biWidth > WebpMaxSide || read.Image.Header.biHeight > WebpMaxSide) return 0;
  ImageRecord record;
  InstallImage(record, std::move(read.Image));
  record.ImageLoaded = 1;
  SilentReport silent;
  WriteOptions write;
  write.WebpLossless = true;
  write.WebpEffort = 0;
  if (WriteWEBP(record, write, OutputPath(), silent).Status != CodecStatus::Done)
    Fail("a read picture could not be saved");
  ReadResult back = ReadWEBP(ImageSource::File(OutputPath()), ReadOptions{}, silent);
  if (back.Status != CodecStatus::Done) Fail("a file the writer made does not read back");
  fuzz::CheckPicture("webp_fuzz", back.Image);
  const BITMAPINFOHEADER& h = back.Image.Header;
  if (h.biWidth != record.Width || h.biHeight != record.Height) Fail("the size changed");
  return 0;
}
