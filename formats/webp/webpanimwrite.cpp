// WriteWEBPAnimation: every frame of an animation as an animated WebP file. Each frame
// is the rectangle that differs from the frame before (its corner on even pixels, as
// the container wants), encoded by libwebp with the WebP settings (quality or
// lossless, effort) and put in place by its muxer, replacing what is there (no
// blending, no disposal), so a lossless file gives every composited frame back
// exactly. libwebp's animation encoder is not used: it leaves out a frame equal (or,
// when lossy, close) to the one before and lengthens that one's time, which loses a
// frame of the count. The file is assembled in memory, then written to the atomic
// save's temporary file.
#include <webp/encode.h>
#include <webp/mux.h>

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
#include "formats/savesteps.h"
#include "formats/webp/webp.h"
#include "formats/webp/webpmessages.h"
#include "platform/win/text.h"

namespace {

[[noreturn]] void NoMemory(CodecReport& report) {
  report.OutOfMemory();
  throw SaveFailed{};
}

struct DeleteMux {
  void operator()(WebPMux* m) const { WebPMuxDelete(m); }
};
struct FreePicture {
  void operator()(WebPPicture* p) const { WebPPictureFree(p); }
};
struct ClearWriter {
  void operator()(WebPMemoryWriter* w) const { WebPMemoryWriterClear(w); }
};
struct ClearData {
  void operator()(WebPData* d) const { WebPDataClear(d); }
};

// What the encoder's progress hook shares with the save: the report may throw to
// abandon it, which must not cross the encoder's frames, so it ends the encoding and
// is thrown again after it.
struct HookState {
  CodecReport* Report = nullptr;
  bool Abandoned = false;
};

int EncodeProgress(int percent, const WebPPicture* picture) {
  auto* state = static_cast<HookState*>(picture->user_data);
  try {
    state->Report->Progress(0, 1, std::min(percent, 99));
  } catch (const OperationAbandoned&) {
    state->Abandoned = true;
    return 0;
  }
  return 1;
}

// The changed rectangle with its corner moved to even coordinates, as WebP frames
// are placed.
FrameRect EvenCorner(FrameRect r) {
  r.Width += r.X & 1;
  r.Height += r.Y & 1;
  r.X &= ~1L;
  r.Y &= ~1L;
  return r;
}

WebPConfig FrameConfig(const WriteOptions& options, CodecReport& report) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) SaveError(report, FormatText(WebpEncodeError, "the library's version"));
  config.lossless = options.WebpLossless ? 1 : 0;
  config.quality = static_cast<float>(std::clamp(options.WebpQuality, 0, 100));
  config.method = std::clamp(options.WebpEffort, 0, 6);
  // Lossless keeps the colors under transparent pixels too.
  config.exact = config.lossless;
  if (!WebPValidateConfig(&config)) SaveError(report, FormatText(WebpEncodeError, "invalid settings"));
  return config;
}

// The rectangle of the screen encoded as a still WebP bitstream into memory.
void EncodeRect(const BYTE* screen, LONG screenWidth, const FrameRect& r, const WebPConfig& config,
                FrameProgress& report, WebPMemoryWriter& memory) {
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) SaveError(report, FormatText(WebpEncodeError, "the library's version"));
  std::unique_ptr<WebPPicture, FreePicture> owned(&picture);
  picture.width = static_cast<int>(r.Width);
  picture.height = static_cast<int>(r.Height);
  picture.use_argb = 1;
  const BYTE* corner = screen + (static_cast<std::size_t>(r.Y) * static_cast<std::size_t>(screenWidth) + r.X) * 4;
  if (!WebPPictureImportRGBA(&picture, corner, static_cast<int>(screenWidth) * 4)) NoMemory(report);
  HookState state{&report, false};
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &memory;
  picture.progress_hook = EncodeProgress;
  picture.user_data = &state;
  if (WebPEncode(&config, &picture)) return;
  if (state.Abandoned) AbandonOperation();
  if (picture.error_code == VP8_ENC_ERROR_OUT_OF_MEMORY) NoMemory(report);
  SaveError(report, FormatText(WebpEncodeError, "a frame could not be encoded"));
}

void Save(AnimationSource& frames, const WriteOptions& options, std::FILE* f, FrameProgress& report) {
  const LONG width = frames.Width(), height = frames.Height();
  if (width > WebpMaxSide || height > WebpMaxSide)
    SaveError(report, FormatText(WebpTooLargeToWrite, static_cast<long>(WebpMaxSide), static_cast<long>(WebpMaxSide),
                                 static_cast<long>(width), static_cast<long>(height)));
  const WebPConfig config = FrameConfig(options, report);
  std::unique_ptr<WebPMux, DeleteMux> mux(WebPMuxNew());
  if (!mux) NoMemory(report);
  WebPMuxAnimParams params;
  params.bgcolor = 0;  // transparent
  // WebP counts the plays (0: forever), as the source does.
  params.loop_count = std::min(std::max(frames.Plays(), 0), 0xFFFF);
  if (WebPMuxSetCanvasSize(mux.get(), static_cast<int>(width), static_cast<int>(height)) != WEBP_MUX_OK ||
      WebPMuxSetAnimationParams(mux.get(), &params) != WEBP_MUX_OK)
    SaveError(report, FormatText(WebpEncodeError, "the picture's size"));

  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  std::vector<BYTE> previous;
  for (int k = 0; k < frames.FrameCount(); ++k) {
    report.StartFrame(k);
    if (!report.ReadFrame(frames, k)) throw SaveFailed{};
    const FrameRect rect = k == 0 ? FrameRect{0, 0, width, height}
                                  : EvenCorner(ChangedRect(previous.data(), frames.Screen(), width, height));
    WebPMemoryWriter memory;
    WebPMemoryWriterInit(&memory);
    std::unique_ptr<WebPMemoryWriter, ClearWriter> written(&memory);
    EncodeRect(frames.Screen(), width, rect, config, report, memory);

    WebPMuxFrameInfo frame{};
    frame.bitstream.bytes = memory.mem;
    frame.bitstream.size = memory.size;
    frame.x_offset = static_cast<int>(rect.X);
    frame.y_offset = static_cast<int>(rect.Y);
    // A frame's time is held in 24 bits.
    frame.duration = std::min(std::max(frames.DelayMs(k), 0), 0xFFFFFF);
    frame.id = WEBP_CHUNK_ANMF;
    frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
    frame.blend_method = WEBP_MUX_NO_BLEND;
    const WebPMuxError pushed = WebPMuxPushFrame(mux.get(), &frame, 1);
    if (pushed == WEBP_MUX_MEMORY_ERROR) NoMemory(report);
    if (pushed != WEBP_MUX_OK) SaveError(report, FormatText(WebpEncodeError, "a frame was refused"));
    previous.assign(frames.Screen(), frames.Screen() + bytes);
  }

  WebPData data;
  WebPDataInit(&data);
  std::unique_ptr<WebPData, ClearData> assembled(&data);
  const WebPMuxError made = WebPMuxAssemble(mux.get(), &data);
  if (made == WEBP_MUX_MEMORY_ERROR) NoMemory(report);
  if (made != WEBP_MUX_OK) SaveError(report, FormatText(WebpEncodeError, "the file could not be assembled"));
  if (std::fwrite(data.bytes, 1, data.size, f) != data.size) SaveError(report, WebpWriteError, SystemReason(errno));
}

}  // namespace

WriteResult WriteWEBPAnimation(AnimationSource& frames, const WriteOptions& options, const std::string& path,
                               CodecReport& report) {
  WriteResult result;
  FrameProgress progress(report, frames.FrameCount());
  result.Status = SaveThroughStream(path, WebpCantCreate, WebpWriteError, report,
                                    [&](std::FILE* file) { Save(frames, options, file, progress); });
  return result;
}
