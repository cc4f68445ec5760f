// WritePNGAnimation: every frame of an animation as an APNG file, 8-bit RGBA. The
// first frame is the default image (IDAT); each later one is the rectangle that
// differs from the frame before, replacing what is there (blend "source", dispose
// "none"), so every composited frame comes back exactly. The rows go through the PNG
// writer's adaptive filter and its banded deflate.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formats/animation/changedrect.h"
#include "formats/animation/frameprogress.h"
#include "formats/png/png.h"
#include "formats/png/pngdeflate.h"
#include "formats/png/pngfilter.h"
#include "formats/png/pngformat.h"
#include "formats/png/pngmessages.h"
#include "formats/png/pngoutput.h"
#include "formats/savesteps.h"
#include "platform/win/text.h"

namespace {

// Reads errno, so it must be called straight after the failed write, before another library call
// can change it.
[[noreturn]] void WriteError(CodecReport& report) { SaveError(report, PngWriteError, SystemReason(errno)); }

// The rectangle's rows of the screen, each with the adaptive filter.
PngFilterRows RgbaRows(const std::vector<BYTE>& screen, std::uint32_t screenWidth, const FrameRect& r) {
  // The screen is held by reference and must stay unchanged until the rows are written; the
  // rectangle is copied.
  return [&screen, screenWidth, r](std::uint32_t first, std::uint32_t count, BYTE* out) {
    const std::size_t bytes = static_cast<std::size_t>(r.Width) * 4;
    auto row = [&](std::uint32_t y) {
      // Row 2 of a rectangle at X 10, Y 5 on a screen 100 wide starts at byte (7 * 100 + 10) * 4 =
      // 2840.
      return screen.data() + (static_cast<std::size_t>(r.Y) + y) * screenWidth * 4 + static_cast<std::size_t>(r.X) * 4;
    };
    // The row above is taken from the screen, so a band can start at any row without the band
    // before it. The rectangle's first row has none, because PNG filtering starts afresh with each
    // frame. The extra byte is the filter type.
    for (std::uint32_t y = first; y < first + count; ++y, out += bytes + 1)
      PngFilterRowAdaptive(row(y), y > 0 ? row(y - 1) : nullptr, bytes, 4, out);
  };
}

void Put16(BYTE* p, unsigned v) {
  p[0] = static_cast<BYTE>(v >> 8);
  p[1] = static_cast<BYTE>(v);
}

void Save(AnimationSource& frames, const WriteOptions& options, std::FILE* f, FrameProgress& report) {
  PngOutput out(f);
  const std::uint32_t width = static_cast<std::uint32_t>(frames.Width());
  const std::uint32_t height = static_cast<std::uint32_t>(frames.Height());
  const std::uint32_t count = static_cast<std::uint32_t>(frames.FrameCount());
  PngHeader header;
  header.Width = width;
  header.Height = height;
  header.Depth = 8;
  header.ColorType = PngRgba;
  BYTE ihdr[13];
  EncodePngHeader(header, ihdr);
  BYTE actl[8];
  // The count is written before any frame is read, so a frame that cannot be read has to abort the
  // save.
  PngPutBe32(actl, count);
  // In APNG 0 plays means endless, which is also what a negative count becomes.
  PngPutBe32(actl + 4, static_cast<std::uint32_t>(std::max(frames.Plays(), 0)));
  // acTL has to come before the first IDAT, or readers take the file for a still.
  if (!out.Signature() || !out.Chunk(PngIHDR, ihdr, sizeof ihdr) || !out.Chunk(PngChunkType("acTL"), actl, 8))
    WriteError(report);

  const std::size_t screenBytes = static_cast<std::size_t>(width) * height * 4;
  std::vector<BYTE> previous, current;
  const int level = std::clamp<int>(options.PngLevel, 0, 9);
  std::uint32_t sequence = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    report.StartFrame(static_cast<int>(k));
    if (!report.ReadFrame(frames, static_cast<int>(k))) throw SaveFailed{};
    // A copy is needed because the source's screen changes with the next frame, while the
    // comparison needs both.
    current.assign(frames.Screen(), frames.Screen() + screenBytes);
    // The first frame doubles as the default image and must cover the whole canvas; previous is
    // also still empty then.
    const FrameRect rect = k == 0 ? FrameRect{0, 0, frames.Width(), frames.Height()}
                                  : ChangedRect(previous.data(), current.data(), frames.Width(), frames.Height());
    const std::uint32_t rectHeight = static_cast<std::uint32_t>(rect.Height);

    // The delay in milliseconds, or in hundredths where it does not fit 16 bits.
    const unsigned ms = static_cast<unsigned>(std::max(frames.DelayMs(static_cast<int>(k)), 0));
    // 70000 ms does not fit, so it becomes 7000 hundredths. Delays beyond 65535 hundredths are
    // capped there.
    const unsigned numerator = ms <= 0xFFFF ? ms : std::min(0xFFFFu, (ms + 5) / 10);
    const unsigned denominator = ms <= 0xFFFF ? 1000 : 100;
    BYTE fctl[26];
    PngPutBe32(fctl, sequence++);
    PngPutBe32(fctl + 4, static_cast<std::uint32_t>(rect.Width));
    PngPutBe32(fctl + 8, rectHeight);
    PngPutBe32(fctl + 12, static_cast<std::uint32_t>(rect.X));
    PngPutBe32(fctl + 16, static_cast<std::uint32_t>(rect.Y));
    Put16(fctl + 20, numerator);
    Put16(fctl + 22, denominator);
    fctl[24] = 0;  // dispose: none
    fctl[25] = 0;  // blend: source
    if (!out.Chunk(PngChunkType("fcTL"), fctl, sizeof fctl)) WriteError(report);

    // fcTL and fdAT chunks share one run of sequence numbers, while IDAT carries none. The first
    // fcTL takes 0, the second frame's fcTL takes 1 and its data goes on from 2.
    out.FrameData(k == 0 ? nullptr : &sequence);
    const std::size_t rowBytes = static_cast<std::size_t>(rect.Width) * 4;
    ProgressState rows(report);
    const bool ok = PngDeflateRows(level, true, rowBytes + 1, rectHeight, RgbaRows(current, width, rect),
                                   [&](const BYTE* data, std::size_t bytes, std::uint32_t rowsDone) {
                                     if (!out.AppendData(data, bytes)) WriteError(report);
                                     if (rowsDone < rectHeight) rows.Row(rowsDone, rectHeight);
                                   });
    // Write failures leave through WriteError inside the callback, so false here is reported as a
    // lack of memory.
    if (!ok) SaveError(report, PngNoMemory);
    if (!out.FlushData()) WriteError(report);
    // This screen becomes the base for the next comparison, and the older buffer is reused by the
    // next assign.
    previous.swap(current);
  }
  out.FrameData(nullptr);
  if (!out.Chunk(PngIEND, nullptr, 0)) WriteError(report);
  // stdio buffers its output, so a full disk may show only at this flush.
  if (std::fflush(f) != 0 || std::ferror(f)) WriteError(report);
}

}  // namespace

WriteResult WritePNGAnimation(AnimationSource& frames, const WriteOptions& options, const std::string& path,
                              CodecReport& report) {
  WriteResult result;
  FrameProgress progress(report, frames.FrameCount());
  result.Status = SaveThroughStream(path, PngCantCreate, PngWriteError, report,
                                    [&](std::FILE* file) { Save(frames, options, file, progress); });
  return result;
}
