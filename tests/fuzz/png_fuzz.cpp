// libFuzzer harness of the PNG reader. Each input is a file read from memory, with
// the color cube when the last byte is odd, the questions answered from the byte
// before; when it reads, the picture is saved with the PNG writer and read back,
// and must come back with the same pixels and colors. An animated file's frames are
// played too (the first 64 of them). No application object runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/codec.h"
#include "formats/png/png.h"
#include "fuzz_support.h"
#include "image/imagerecord.h"
#include "platform/win/gdi.h"

namespace {

constexpr const char* Harness = "png_fuzz";

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Pictures the header claims beyond this many pixels are passed over: a cut file
// keeps its size on Yes, so a few bytes could keep one run busy for long.
constexpr std::uint64_t MaxPixels = 1u << 22;

// A record of the harness' own: the picture installed into it, freed on the way out.
struct LocalRecord : ImageRecord {
  // The record frees its own block and palettes.
};

const std::string& OutputPath() {
  static const std::string path = fuzz::ScratchPath("output.png");
  return path;
}

// Steps through the animation's frames as the window plays them: each is composited
// or fails with its reason told.
void PlayAnimation(const std::uint8_t* data, std::size_t size) {
  SilentReport silent;
  std::unique_ptr<AnimationSource> animation = OpenPngAnimation(ImageSource::Memory(data, size, "input.png"), silent);
  if (!animation) return;
  if (animation->FrameCount() < 2 || animation->Width() <= 0 || animation->Height() <= 0)
    fuzz::Fail(Harness, "an animation of no frames or no screen");
  fuzz::AnsweringReport report(0);
  for (int i = 0; i < animation->FrameCount() && i < 64; ++i) {
    if (!animation->Next(report)) {
      if (!report.ErrorSeen) fuzz::Fail(Harness, "a frame failed without its reason");
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 24 && std::uint64_t{Be32(data + 16)} * Be32(data + 20) > MaxPixels) return 0;
  // Null data would make the source a file.
  static const std::uint8_t none = 0;
  PlayAnimation(data ? data : &none, size);
  ReadResult read = fuzz::ReadInput(Harness, ReadPNG, "input.png", data, size);
  if (read.Status != CodecStatus::Done) return 0;

  LocalRecord record;
  InstallImage(record, std::move(read.Image));
  record.ImageLoaded = 1;
  const Picture back = fuzz::SaveAndReadBack(Harness, record, WritePNG, WriteOptions{}, ReadPNG, OutputPath());
  const BITMAPINFOHEADER& h = back.Header;
  if (h.biWidth != record.Width || h.biHeight != record.Height || (h.biBitCount == 8) != (record.Is8Bit != 0))
    fuzz::Fail(Harness, "the form changed");
  if (std::memcmp(back.Bits.get(), record.Bits, record.ImageSize) != 0)
    fuzz::Fail(Harness, "the pixels changed on the way through the writer");
  if (record.Is8Bit && (back.NumColors != record.NumColors ||
                        std::memcmp(back.Colors, record.ColorTable, record.NumColors * sizeof(RGBQUAD)) != 0))
    fuzz::Fail(Harness, "the colors changed on the way through the writer");
  return 0;
}
