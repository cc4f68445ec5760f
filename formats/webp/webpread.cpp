// ReadWEBP: the file is fed to libwebp's incremental decoder in pieces, and the rows
// it has finished are converted into the picture as they come (progress follows the
// rows). An animated file is decoded whole by the demuxing decoder, whose first frame
// is already composited on its canvas. The EXIF, ICCP and XMP chunks are read by the
// demuxer from the whole file, when its VP8X flags say it has them.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "formats/inputfile.h"
#include "formats/picturebuilder.h"
#include "formats/readsteps.h"
#include "formats/rgbrows.h"
#include "formats/webp/webp.h"
#include "formats/webp/webpmessages.h"
#include "formats/webp/webpmetadata.h"
#include "platform/win/text.h"

namespace {

// The decoder's status in the program's words.
const char* StatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_STATUS_INVALID_PARAM:
      return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "the compressed data is corrupt";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "a feature this decoder does not support";
    case VP8_STATUS_SUSPENDED:
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "the data ends too soon";
    default:
      return "unknown error";
  }
}

bool HasWebpSignature(const std::uint8_t* p, std::size_t size) {
  return size >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WEBP", 4) == 0;
}

struct DeleteIncremental {
  void operator()(WebPIDecoder* d) const { WebPIDelete(d); }
};
struct DeleteAnimation {
  void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};

// Bytes read in one piece, and the most a header needs to be understood.
constexpr std::size_t PieceBytes = 1 << 16;

// Reads up to count bytes more onto the end of data; the number read.
std::size_t ReadMore(CodecReport& report, std::FILE* f, std::vector<std::uint8_t>& data, std::size_t count) {
  const std::size_t had = data.size();
  data.resize(had + count);
  const std::size_t got = std::fread(data.data() + had, 1, count, f);
  data.resize(had + got);
  if (got < count && std::ferror(f)) LoadError(report, WithReason(WebpReadError, SystemReason(errno)));
  return got;
}

// Converts rows [from, to) of the decoder's output into the picture, with progress
// by rows of height.
void PutRows(PictureBuilder& picture, ProgressState& progress, const std::uint8_t* rows, int stride, RgbRowForm form,
             LONG width, LONG height, LONG from, LONG to, BYTE* bgr) {
  for (LONG y = from; y < to; ++y) {
    progress.Row(y, height);
    const std::uint8_t* row = rows + static_cast<std::ptrdiff_t>(y) * stride;
    if (form == RgbRowForm::Rgb && !picture.Reduced()) {
      // The decoder gives blue-green-red already (see the output mode below).
      picture.PutBgr(y, row);
      continue;
    }
    RgbRowToBgr(form, row, static_cast<std::size_t>(width), bgr);
    picture.PutBgr(y, bgr);
  }
}

// The first frame of an animated file, composited on the canvas.
void DecodeAnimated(CodecReport& report, std::FILE* f, std::vector<std::uint8_t>& data, PictureBuilder& picture,
                    LONG width, LONG height, BYTE* bgr) {
  while (ReadMore(report, f, data, PieceBytes) == PieceBytes) {
  }
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) LoadNoMemory(report);
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  WebPData whole{data.data(), data.size()};
  std::unique_ptr<WebPAnimDecoder, DeleteAnimation> decoder(WebPAnimDecoderNew(&whole, &options));
  if (!decoder) LoadError(report, FormatText(WebpDamaged, "the animation cannot be read"));
  std::uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) {
    // A cut file gives no frame at all: the question lets the user keep a white one.
    if (!report.Ask(std::string(WebpPrematureEnd) + ContinueQuestion)) AbandonOperation();
    picture.FillWhiteFrom(0);
    return;
  }
  ProgressState progress(report);
  PutRows(picture, progress, canvas, static_cast<int>(width) * 4, RgbRowForm::Rgba, width, height, 0, height, bgr);
}

// A still picture, decoded as its bytes arrive; whole, when given, gets every byte
// given to the decoder.
void DecodeStill(CodecReport& report, std::FILE* f, std::vector<std::uint8_t>& data, PictureBuilder& picture,
                 LONG width, LONG height, bool alpha, BYTE* bgr, std::vector<std::uint8_t>* whole) {
  // Without alpha the decoder writes blue-green-red, the record's own order.
  const RgbRowForm form = alpha ? RgbRowForm::Rgba : RgbRowForm::Rgb;
  const WEBP_CSP_MODE mode = alpha ? MODE_RGBA : (picture.Reduced() ? MODE_RGB : MODE_BGR);
  std::unique_ptr<WebPIDecoder, DeleteIncremental> decoder(WebPINewRGB(mode, nullptr, 0, 0));
  if (!decoder) LoadNoMemory(report);
  ProgressState progress(report);
  LONG done = 0;
  VP8StatusCode status = VP8_STATUS_SUSPENDED;
  // The decoder reads the file's bytes where they are (WebPIUpdate): given piece by
  // piece (WebPIAppend), it copied everything before into a new buffer for each
  // piece, which took most of a large lossless file's time.
  std::size_t given = 0;
  for (;;) {
    if (data.size() == given && ReadMore(report, f, data, PieceBytes) == 0) break;
    given = data.size();
    status = WebPIUpdate(decoder.get(), data.data(), data.size());
    int lastY = 0, w = 0, h = 0, stride = 0;
    const std::uint8_t* rows = WebPIDecGetRGB(decoder.get(), &lastY, &w, &h, &stride);
    if (rows && lastY > done && w == width && h == height) {
      PutRows(picture, progress, rows, stride, form, width, height, done, lastY, bgr);
      done = lastY;
    }
    if (status != VP8_STATUS_SUSPENDED) break;
  }
  // Every byte given is still in data, which is not needed after this.
  if (whole) *whole = std::move(data);
  if (status == VP8_STATUS_OK && done == height) return;
  if (status != VP8_STATUS_OK && status != VP8_STATUS_SUSPENDED)
    LoadError(report, FormatText(WebpDamaged, StatusText(status)));
  // The file ends before the picture does.
  if (!report.Ask(std::string(WebpPrematureEnd) + ContinueQuestion)) AbandonOperation();
  picture.FillWhiteFrom(done);
}

Picture Load(std::FILE* f, const ImageSource& source, const ReadOptions& options, CodecReport& report) {
  std::vector<std::uint8_t> data;
  ReadMore(report, f, data, PieceBytes);
  if (!HasWebpSignature(data.data(), data.size()))
    LoadError(report, FormatText(WebpNotWebp, ShownName(source.Path).c_str()));
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features);
  if (status == VP8_STATUS_NOT_ENOUGH_DATA) LoadError(report, FormatText(WebpDamaged, StatusText(status)));
  if (status != VP8_STATUS_OK) LoadError(report, FormatText(WebpNotWebp, ShownName(source.Path).c_str()));
  const LONG width = features.width, height = features.height;
  if (!CheckImageSize(width, height, report)) throw LoadFailed{};
  report.Recognized();

  PictureBuilder picture;
  const auto form = options.Read8Bit ? PictureBuilder::Form::Reduced : PictureBuilder::Form::TrueColor;
  if (!picture.Start(width, height, form)) LoadNoMemory(report);
  std::unique_ptr<BYTE[]> bgr(new (std::nothrow) BYTE[static_cast<std::size_t>(width) * 3]);
  if (!bgr) LoadNoMemory(report);
  // The metadata chunks may follow the image data: a file that has them is kept
  // whole for the demuxer.
  const bool metadata = WebpHasMetadata(data.data(), data.size());
  std::vector<std::uint8_t> whole;
  if (features.has_animation) {
    DecodeAnimated(report, f, data, picture, width, height, bgr.get());
    whole = std::move(data);
  } else {
    DecodeStill(report, f, data, picture, width, height, features.has_alpha != 0, bgr.get(),
                metadata ? &whole : nullptr);
    // What lies after the image data, as much as the metadata may take.
    if (metadata) {
      const std::size_t most = whole.size() + MaxMetadataBytes + PieceBytes;
      while (whole.size() < most && ReadMore(report, f, whole, PieceBytes) == PieceBytes) report.TakingInput();
    }
  }
  Picture read = picture.Finish();
  if (metadata) read.Metadata = WebpMetadataOf(whole.data(), whole.size());
  return read;
}

}  // namespace

ReadResult ReadWEBP(const ImageSource& source, const ReadOptions& options, CodecReport& report) {
  return ReadFromSource(source, WebpCantOpen, report,
                        [&](std::FILE* file) { return Load(file, source, options, report); });
}
