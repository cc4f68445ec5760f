// WriteWEBP: the picture as blue-green-red rows from the top (8-bit pictures through
// their colors) handed to libwebp's encoder, which writes through our writer into
// the atomic save's temporary file. Its progress hook reports progress and stops the
// encoder when a cancel is pending.
#include <webp/encode.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formats/savesteps.h"
#include "formats/webp/webp.h"
#include "formats/webp/webpmessages.h"
#include "formats/webp/webpmetadata.h"
#include "platform/win/text.h"

namespace {

struct FreePicture {
  void operator()(WebPPicture* p) const { WebPPictureFree(p); }
};

// What the encoder's callbacks share with the save.
struct EncodeState {
  CodecReport* Report = nullptr;
  std::FILE* File = nullptr;
  // Where the bytes go instead when metadata is to be added to them.
  std::vector<std::uint8_t>* Memory = nullptr;
  int WriteErrno = 0;  // set when a write failed
  bool OutOfMemory = false;
  bool Abandoned = false;
  int LastPercent = -1;
};

int WriteBytes(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) {
  auto* state = static_cast<EncodeState*>(picture->custom_ptr);
  if (state->Memory) {
    try {
      state->Memory->insert(state->Memory->end(), data, data + size);
    } catch (const std::bad_alloc&) {
      state->OutOfMemory = true;
      return 0;
    }
    return 1;
  }
  if (size && std::fwrite(data, 1, size, state->File) != size) {
    state->WriteErrno = errno ? errno : EIO;
    return 0;
  }
  return 1;
}

// The progress report may throw to abandon the save; the throw must not cross the
// encoder's frames, so it ends the encoding instead and is thrown again after it.
int EncodeProgress(int percent, const WebPPicture* picture) {
  auto* state = static_cast<EncodeState*>(picture->user_data);
  if (percent == state->LastPercent || percent >= 100) return 1;
  state->LastPercent = percent;
  try {
    state->Report->Progress(0, 1, percent);
  } catch (const OperationAbandoned&) {
    state->Abandoned = true;
    return 0;
  }
  return 1;
}

const char* EncodeErrorText(WebPEncodingError error) {
  switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY:
      return "not enough memory";
    case VP8_ENC_ERROR_BAD_DIMENSION:
      return "the picture's size";
    case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
    case VP8_ENC_ERROR_PARTITION_OVERFLOW:
      return "the picture is too large at this quality";
    case VP8_ENC_ERROR_FILE_TOO_BIG:
      return "the file would exceed 4 GB";
    default:
      return "unexpected error";
  }
}

// The record's rows, top down, as blue-green-red pixels in one block.
std::unique_ptr<BYTE[]> TopDownBgr(const ImageRecord& w) {
  const std::size_t width = static_cast<std::size_t>(w.Width);
  std::unique_ptr<BYTE[]> out(new (std::nothrow) BYTE[width * 3 * static_cast<std::size_t>(w.Height)]);
  if (!out) return out;
  for (LONG y = 0; y < w.Height; ++y) {
    const BYTE* in = w.Bits + static_cast<std::size_t>(w.Height - 1 - y) * static_cast<std::size_t>(w.RowBytes);
    BYTE* o = out.get() + static_cast<std::size_t>(y) * width * 3;
    if (!w.Is8Bit) {
      std::memcpy(o, in, width * 3);
      continue;
    }
    for (std::size_t x = 0; x < width; ++x, o += 3) {
      // An index beyond the colors is black, as the other writers write it.
      const RGBQUAD c = in[x] < w.NumColors ? w.ColorTable[in[x]] : RGBQUAD{0, 0, 0, 0};
      o[0] = c.rgbBlue;
      o[1] = c.rgbGreen;
      o[2] = c.rgbRed;
    }
  }
  return out;
}

void Save(const ImageRecord& w, const WriteOptions& options, std::FILE* f, CodecReport& report) {
  if (w.Width > WebpMaxSide || w.Height > WebpMaxSide)
    SaveError(report, FormatText(WebpTooLargeToWrite, static_cast<long>(WebpMaxSide), static_cast<long>(WebpMaxSide),
                                 static_cast<long>(w.Width), static_cast<long>(w.Height)));
  WebPConfig config;
  if (!WebPConfigInit(&config)) SaveError(report, FormatText(WebpEncodeError, "the library's version"));
  config.lossless = options.WebpLossless ? 1 : 0;
  config.quality = static_cast<float>(std::clamp(options.WebpQuality, 0, 100));
  config.method = std::clamp(options.WebpEffort, 0, 6);
  if (!WebPValidateConfig(&config)) SaveError(report, FormatText(WebpEncodeError, "invalid settings"));

  std::unique_ptr<BYTE[]> bgr = TopDownBgr(w);
  if (!bgr) {
    report.OutOfMemory();
    throw SaveFailed{};
  }
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) SaveError(report, FormatText(WebpEncodeError, "the library's version"));
  std::unique_ptr<WebPPicture, FreePicture> owned(&picture);
  picture.width = static_cast<int>(w.Width);
  picture.height = static_cast<int>(w.Height);
  picture.use_argb = config.lossless;
  if (!WebPPictureImportBGR(&picture, bgr.get(), static_cast<int>(w.Width) * 3)) {
    report.OutOfMemory();
    throw SaveFailed{};
  }
  bgr.reset();

  EncodeState state;
  state.Report = &report;
  state.File = f;
  picture.writer = WriteBytes;
  picture.custom_ptr = &state;
  picture.progress_hook = EncodeProgress;
  picture.user_data = &state;
  std::vector<std::uint8_t> encoded;
  if (HasWebpMetadata(w)) state.Memory = &encoded;
  if (WebPEncode(&config, &picture)) {
    if (!state.Memory) return;
    std::vector<std::uint8_t> file;
    if (!AddWebpMetadata(encoded, w, file))
      SaveError(report, FormatText(WebpEncodeError, "the metadata could not be added"));
    if (std::fwrite(file.data(), 1, file.size(), f) != file.size())
      SaveError(report, WebpWriteError, SystemReason(errno));
    return;
  }
  if (state.Abandoned) AbandonOperation();
  if (state.WriteErrno) SaveError(report, WebpWriteError, SystemReason(state.WriteErrno));
  if (picture.error_code == VP8_ENC_ERROR_OUT_OF_MEMORY || state.OutOfMemory) {
    report.OutOfMemory();
    throw SaveFailed{};
  }
  SaveError(report, FormatText(WebpEncodeError, EncodeErrorText(picture.error_code)));
}

}  // namespace

WriteResult WriteWEBP(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                      CodecReport& report) {
  WriteResult result;
  if (!CheckImageForSave(image, report)) return result;
  result.Status = SaveThroughStream(path, WebpCantCreate, WebpWriteError, report,
                                    [&](std::FILE* file) { Save(image, options, file, report); });
  return result;
}
