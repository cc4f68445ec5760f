// The frames of an animated WebP file, through libwebp's animation decoder: its
// canvas is the screen, and each frame it composites (blending and disposal as the
// file says) is copied onto it. The file's bytes stay in memory while it plays, as
// the decoder reads from them.
#include <webp/demux.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "formats/animation/animation.h"
#include "formats/webp/webp.h"
#include "formats/webp/webpmessages.h"
#include "formats/wholefile.h"
#include "image/imagerecord.h"
#include "platform/win/text.h"

namespace {

struct DeleteDecoder {
  void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};

class WebpAnimation final : public AnimationSource {
 public:
  // Sets up the decoder over the source's bytes; false when they are no animation.
  bool Open(const ImageSource& source);

 protected:
  bool CompositeNext(CodecReport& report) override;
  void Restart() override {
    if (Decoder_) WebPAnimDecoderReset(Decoder_.get());
  }

 private:
  WholeSource Bytes_;
  std::unique_ptr<WebPAnimDecoder, DeleteDecoder> Decoder_;
};

bool WebpAnimation::Open(const ImageSource& source) {
  int error = 0;
  if (!ReadWholeSource(source, Bytes_, error)) return false;
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return false;
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  const WebPData data{Bytes_.Data, Bytes_.Size};
  Decoder_.reset(WebPAnimDecoderNew(&data, &options));
  if (!Decoder_) return false;
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(Decoder_.get(), &info) || info.frame_count < 2) return false;
  const LONG width = static_cast<LONG>(info.canvas_width), height = static_cast<LONG>(info.canvas_height);
  if (width <= 0 || height <= 0 || !ImageSizeAllowed(width, height)) return false;

  // The delays, from the demuxer's frames, without decoding them.
  const WebPDemuxer* demux = WebPAnimDecoderGetDemuxer(Decoder_.get());
  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux, 1, &frame)) return false;
  do {
    DelaysMs_.push_back(frame.duration);
  } while (WebPDemuxNextFrame(&frame));
  WebPDemuxReleaseIterator(&frame);
  if (DelaysMs_.size() != info.frame_count) return false;
  Plays_ = info.loop_count > 0x7FFFFFFF ? 0 : static_cast<int>(info.loop_count);
  SetScreen(width, height);
  Rewind();
  return true;
}

bool WebpAnimation::CompositeNext(CodecReport& report) {
  report.TakingInput();
  std::uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(Decoder_.get(), &canvas, &timestamp)) {
    report.Message(MessageKind::Error, FormatText(WebpDamaged, "a frame cannot be decoded"));
    return false;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(Width()) * 4;
  std::memcpy(ScreenRow(0), canvas, rowBytes * static_cast<std::size_t>(Height()));
  return true;
}

}  // namespace

std::unique_ptr<AnimationSource> OpenWebpAnimation(const ImageSource& source, CodecReport& report) {
  auto animation = std::make_unique<WebpAnimation>();
  try {
    report.TakingInput();
    if (!animation->Open(source)) return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const OperationAbandoned&) {
    return nullptr;
  }
  return animation;
}
