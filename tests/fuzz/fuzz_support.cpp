/*
 * Carries one fuzz input through a reader and, where a harness wants it, on through a writer and
 * back, and aborts as soon as a result breaks the rules for pictures. ReadInput and
 * SaveAndReadBack both end in CheckPicture, and each broken rule ends in Fail, whose abort
 * libFuzzer records as a crash. The scratch paths for the round trips are kept in one set per
 * process, which is emptied from disk at exit.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

// Allocations above 64 MB fail (the reader then reports "Not enough memory") instead
// of counting as a crash: a 16-bit width and height may ask for 4 GB legitimately.
extern "C" const char* __asan_default_options() {
  // AddressSanitizer calls this function at startup for its defaults. Leak detection is on, so a
  // reader that loses a buffer on an error path is reported as well.
  return "allocator_may_return_null=1:max_allocation_size_mb=64:detect_leaks=1";
}

namespace fuzz {

namespace {

// The scratch files of this process, removed when it ends.
std::set<std::string>& ScratchFiles() {
  static std::set<std::string> files;
  return files;
}

void RemoveScratchFiles() {
  std::error_code ec;
  // The error code form does not throw when a file is already gone or was never written.
  for (const std::string& f : ScratchFiles()) std::filesystem::remove_all(f, ec);
}

std::string ScratchDir() {
  static const std::string dir = [] {
    std::string base = "/dev/shm";
    if (access(base.c_str(), W_OK) != 0) {
      const char* tmp = std::getenv("TMPDIR");
      // An empty TMPDIR counts as unset.
      base = tmp && *tmp ? tmp : "/tmp";
    }
    return base;
  }();
  return dir;
}

}  // namespace

std::string ScratchPath(const std::string& name) {
  // The process id keeps harnesses running side by side out of each other's files. Within one
  // process the same name gives the same path again.
  const std::string path = ScratchDir() + "/paxim-fuzz-" + std::to_string(getpid()) + "-" + name;
  // The set is empty only before the first path, so the handler is registered once. Calling
  // ScratchFiles first also builds the set before the registration, so at exit the handler runs
  // before the set is destroyed.
  if (ScratchFiles().empty()) std::atexit(RemoveScratchFiles);
  ScratchFiles().insert(path);
  return path;
}

namespace {
bool IsClear(const RGBQUAD& c) { return c.rgbBlue == 0 && c.rgbGreen == 0 && c.rgbRed == 0 && c.rgbReserved == 0; }
}  // namespace

// The order of the tests matters: the first broken rule gives the reason, and ImageSizeFor fills
// in the rowBytes that the pixel loop needs. The pixels are read only when all header tests have
// passed.
void CheckPicture(const char* harness, const Picture& p) {
  const BITMAPINFOHEADER& h = p.Header;
  const char* why = nullptr;
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  const bool eightBit = h.biBitCount == 8;
  if (h.biBitCount != 8 && h.biBitCount != 24)
    why = "bad bit count";
  else if (h.biWidth <= 0 || h.biHeight <= 0)
    why = "bad size";
  else if (!ImageSizeFor(h.biWidth, h.biHeight, h.biBitCount, rowBytes, imageSize))
    why = "bad image size";
  else if (eightBit ? (p.NumColors < 1 || p.NumColors > 256) : p.NumColors != 0)
    why = "bad colors";
  else if (eightBit && h.biClrUsed != p.NumColors)
    why = "bad color counts";
  else if (!p.Bits)
    why = "no pixels";
  if (!why && eightBit)
    for (LONG y = 0; y < h.biHeight && !why; ++y)
      for (LONG x = 0; x < h.biWidth; ++x)
        if (const BYTE index = p.Bits.get()[static_cast<std::size_t>(y) * rowBytes + x];
            index >= p.NumColors && !IsClear(p.Colors[index])) {
          // An index past the file's colors shows black: its entry must be clear.
          why = "an index past the colors whose entry is not clear";
          // This leaves the inner loop only; the test of why in the outer loop stops the rest.
          break;
        }
  if (why) Fail(harness, why);
}

void Fail(const char* harness, const char* why) {
  std::fprintf(stderr, "%s: %s\n", harness, why);
  std::abort();
}

ReadResult ReadInput(const char* harness, ReaderFunction reader, const char* name, const std::uint8_t* data,
                     std::size_t size) {
  ReadOptions options;
  // For input ending in the bytes 2 and 1, the read is 8-bit, the first question gets No and the
  // second Yes.
  options.Read8Bit = size && (data[size - 1] & 1);
  AnsweringReport report(size >= 2 ? data[size - 2] : 0);
  // Null data would make the source a file.
  static const std::uint8_t none = 0;
  ReadResult read = reader(ImageSource::Memory(data ? data : &none, size, name), options, report);
  if (read.Status != CodecStatus::Done) {
    if (read.Image.Bits) Fail(harness, "a failed read returned pixels");
    // A cancelled read needs no error, since a question answered with No ends that way.
    if (read.Status == CodecStatus::Failed && !report.ErrorSeen) Fail(harness, "a failed read reported no error");
    return read;
  }
  if (!report.RecognizedSeen) Fail(harness, "a picture came without its file recognized");
  CheckPicture(harness, read.Image);
  return read;
}

Picture SaveAndReadBack(const char* harness, const ImageRecord& record, WriterFunction writer,
                        const WriteOptions& options, ReaderFunction reader, const std::string& path) {
  SilentReport silent;
  if (writer(record, options, path, silent).Status != CodecStatus::Done)
    Fail(harness, "a read picture could not be saved");
  ReadResult back = reader(ImageSource::File(path), ReadOptions{}, silent);
  if (back.Status != CodecStatus::Done) Fail(harness, "a file the writer made does not read back");
  CheckPicture(harness, back.Image);
  // The picture is a member of back, so a plain return would not move it.
  return std::move(back.Image);
}

void CheckLosslessRoundTrip(const char* harness, Picture&& picture, WriterFunction writer, ReaderFunction reader,
                            const std::string& path) {
  ImageRecord record;
  InstallImage(record, std::move(picture));
  record.ImageLoaded = 1;
  WriteOptions write;
  write.WebpLossless = true;
  write.WebpEffort = 0;
  const Picture back = SaveAndReadBack(harness, record, writer, write, reader, path);
  // The size is taken from the record because the picture was moved into it. The bit count is not
  // compared.
  if (back.Header.biWidth != record.Width || back.Header.biHeight != record.Height) Fail(harness, "the size changed");
}

}  // namespace fuzz
