// ReadJXL: a JPEG XL file (bare codestream or container) decoded by libjxl to 8-bit
// samples, fed to the decoder in pieces so that the read shows its progress and can
// be cancelled between them; the first frame (an animation's composited first frame)
// becomes a picture of the read's own, with the pixels' color profile and the
// container's Exif and XMP boxes.
#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formats/codec.h"
#include "formats/decodedrows.h"
#include "formats/jxl/jxl.h"
#include "formats/jxl/jxlmessages.h"
#include "formats/jxl/jxlmetadata.h"
#include "formats/readsteps.h"
#include "formats/wholefile.h"
#include "platform/win/text.h"

namespace {

struct DecoderDestroy {
  void operator()(JxlDecoder* d) const { JxlDecoderDestroy(d); }
};
struct RunnerDestroy {
  void operator()(void* r) const { JxlThreadParallelRunnerDestroy(r); }
};

// Bytes given to the decoder at a time: about 5% of the file, at least 256 KB.
std::size_t PieceSize(std::size_t size) { return std::max<std::size_t>(size / 20, 256 * 1024); }

Picture Load(const ImageSource& source, const ReadOptions& options, CodecReport& report) {
  WholeSource whole;
  int error = 0;
  if (!ReadWholeSource(source, whole, error)) {
    ReportFileError(report, JxlCantOpen, source.Path, SystemReason(error));
    throw LoadFailed{};
  }
  if (JxlHeadOf(whole.Data, whole.Size) != JxlHead::Yes) {
    ReportFileError(report, JxlNotJxl, source.Path);
    throw LoadFailed{};
  }

  std::unique_ptr<JxlDecoder, DecoderDestroy> decoder(JxlDecoderCreate(nullptr));
  if (!decoder) throw std::bad_alloc();
  JxlDecoder* d = decoder.get();
  std::unique_ptr<void, RunnerDestroy> runner(
      JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads()));
  if (runner) JxlDecoderSetParallelRunner(d, JxlThreadParallelRunner, runner.get());
  if (JxlDecoderSubscribeEvents(d, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FRAME | JXL_DEC_FULL_IMAGE) !=
      JXL_DEC_SUCCESS)
    LoadError(report, JxlInvalid);
  JxlDecoderSetUnpremultiplyAlpha(d, JXL_TRUE);

  const std::size_t piece = PieceSize(whole.Size);
  std::size_t given = std::min(piece, whole.Size);  // bytes handed to the decoder so far
  JxlDecoderSetInput(d, whole.Data, given);
  std::size_t inputStart = 0;  // where the decoder's current input begins
  // The input is never closed: a file that ends inside the picture then asks for more,
  // and what was decoded can be kept.

  JxlBasicInfo info{};
  JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  LONG width = 0;
  LONG height = 0;
  std::vector<std::uint8_t> pixels;
  PictureMetadata metadata;
  bool haveBuffer = false;
  ProgressState progress(report);
  progress.Row(0, 1);
  for (;;) {
    const JxlDecoderStatus status = JxlDecoderProcessInput(d);
    if (status == JXL_DEC_ERROR) LoadError(report, JxlInvalid);
    if (status == JXL_DEC_NEED_MORE_INPUT) {
      const std::size_t unused = JxlDecoderReleaseInput(d);
      if (given == whole.Size) {
        // The file ends before the first frame does.
        if (!haveBuffer) LoadError(report, JxlPrematureEnd);
        if (!report.Ask(std::string(JxlPrematureEnd) + ContinueQuestion)) AbandonOperation();
        JxlDecoderFlushImage(d);
        break;
      }
      // The decode takes the first 90% of the read, the rows the rest.
      progress.Row(static_cast<std::int64_t>(given) * 90, static_cast<std::int64_t>(whole.Size) * 100);
      inputStart = given - unused;
      given = std::min(given + piece, whole.Size);
      JxlDecoderSetInput(d, whole.Data + inputStart, given - inputStart);
      continue;
    }
    if (status == JXL_DEC_BASIC_INFO) {
      if (JxlDecoderGetBasicInfo(d, &info) != JXL_DEC_SUCCESS) LoadError(report, JxlInvalid);
      // The size as shown: orientations 5 to 8 turn the picture a quarter.
      const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
      const std::uint32_t w = turned ? info.ysize : info.xsize;
      const std::uint32_t h = turned ? info.xsize : info.ysize;
      if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) LoadError(report, JxlInvalid);
      width = static_cast<LONG>(w);
      height = static_cast<LONG>(h);
      if (!CheckImageSize(width, height, report)) throw LoadFailed{};
      report.Recognized();
      format.num_channels = (info.num_color_channels == 1 ? 1 : 3) + (info.alpha_bits > 0 ? 1 : 0);
      continue;
    }
    if (status == JXL_DEC_COLOR_ENCODING) {
      metadata.Icc = JxlPixelProfile(d);
      continue;
    }
    if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
      std::size_t bytes = 0;
      if (JxlDecoderImageOutBufferSize(d, &format, &bytes) != JXL_DEC_SUCCESS ||
          bytes != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * format.num_channels)
        LoadError(report, JxlInvalid);
      // What a cut file leaves undecoded shows white.
      pixels.assign(bytes, 255);
      if (JxlDecoderSetImageOutBuffer(d, &format, pixels.data(), bytes) != JXL_DEC_SUCCESS)
        LoadError(report, JxlInvalid);
      haveBuffer = true;
      continue;
    }
    if (status == JXL_DEC_FULL_IMAGE || status == JXL_DEC_SUCCESS) break;
    // JXL_DEC_FRAME and other events need nothing.
  }
  if (!haveBuffer) LoadError(report, JxlInvalid);
  decoder.reset();
  runner.reset();

  DecodedRows rows;
  if (!rows.Start(width, height, static_cast<int>(format.num_channels), options.Read8Bit)) throw std::bad_alloc();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * format.num_channels;
  for (LONG y = 0; y < height; ++y) {
    progress.Row(90LL * height + 10LL * y, 100LL * height);
    rows.PutRow(y, pixels.data() + static_cast<std::size_t>(y) * rowBytes);
  }
  ReadJxlBoxes(whole.Data, whole.Size, metadata);
  Picture read = rows.Take();
  read.Metadata = std::move(metadata);
  return read;
}

}  // namespace

ReadResult ReadJXL(const ImageSource& source, const ReadOptions& options, CodecReport& report) {
  return RunRead(report, [&] { return Load(source, options, report); });
}
