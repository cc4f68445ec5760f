// WriteJXL: the image record as a JPEG XL codestream in its colors (its profile, PNG's
// color chunks, else sRGB),
// lossless at quality 100, else lossy at the distance JxlDistanceOfQuality gives;
// 8-bit images are written through their colors as RGB. EXIF and XMP make it a
// container with boxes for them.
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formats/codec.h"
#include "formats/jxl/jxl.h"
#include "formats/jxl/jxlmessages.h"
#include "formats/jxl/jxlmetadata.h"
#include "formats/metadata/icc.h"
#include "formats/rgbrows.h"
#include "formats/savesteps.h"
#include "platform/win/text.h"

namespace {

struct EncoderDestroy {
  void operator()(JxlEncoder* e) const { JxlEncoderDestroy(e); }
};
// The runner is an untyped handle, which unique_ptr could not delete by itself.
struct RunnerDestroy {
  void operator()(void* r) const { JxlThreadParallelRunnerDestroy(r); }
};
// The record's rows as interleaved RGB, top row first.
std::vector<std::uint8_t> RgbRows(const ImageRecord& w, CodecReport& report) {
  // Widened before multiplying: 30000 x 30000 pixels take 2.7 billion bytes, more than a 32-bit
  // LONG holds.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w.Width) * static_cast<std::size_t>(w.Height) * 3);
  ProgressState progress(report);
  std::uint8_t* out = rgb.data();
  for (LONG y = 0; y < w.Height; ++y) {
    progress.Row(y, w.Height);
    RecordRowToRgb(w, y, out);
    // Rows are packed without padding, as the alignment of 0 in Save's pixel format promises.
    out += static_cast<std::size_t>(w.Width) * 3;
  }
  return rgb;
}

// Sets up the encoder and queues the frame and boxes before the output stream is created, so a
// refused setting never gets as far as a file. Failures leave by exception: the code after each
// SaveError relies on it not returning.
void Save(const ImageRecord& w, const WriteOptions& options, const std::string& path, CodecReport& report) {
  const std::vector<std::uint8_t> rgb = RgbRows(w, report);
  std::unique_ptr<JxlEncoder, EncoderDestroy> encoder(JxlEncoderCreate(nullptr));
  if (!encoder) throw std::bad_alloc();
  JxlEncoder* e = encoder.get();
  std::unique_ptr<void, RunnerDestroy> runner(
      JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads()));
  // Without a runner libjxl encodes on the calling thread, so a failed creation is no error.
  if (runner) JxlEncoderSetParallelRunner(e, JxlThreadParallelRunner, runner.get());

  // EXIF and XMP go in boxes of the container.
  const bool boxes = HasJxlBoxes(w);
  // Has to come before AddJxlBoxes, because the encoder accepts boxes only once they are enabled.
  if (boxes && (JxlEncoderUseContainer(e, JXL_TRUE) != JXL_ENC_SUCCESS || JxlEncoderUseBoxes(e) != JXL_ENC_SUCCESS))
    SaveError(report, JxlCantEncode);
  const float distance = JxlDistanceOfQuality(options.JxlQuality);
  // The exact comparison works because 0.0f is returned as a literal for 100 and above; the
  // nearest lossy quality, 99, gives 0.19.
  const bool lossless = distance == 0.0f;
  JxlBasicInfo info;
  JxlEncoderInitBasicInfo(&info);
  info.xsize = static_cast<std::uint32_t>(w.Width);
  info.ysize = static_cast<std::uint32_t>(w.Height);
  info.bits_per_sample = 8;
  info.num_color_channels = 3;
  // A profile keeps the original color space (see SetJxlColors).
  info.uses_original_profile = lossless || IccProfileIsRgb(w.Metadata.Icc) ? JXL_TRUE : JXL_FALSE;
  // The library wants this order: basic info, then colors, then the frame.
  if (JxlEncoderSetBasicInfo(e, &info) != JXL_ENC_SUCCESS) SaveError(report, JxlCantEncode);
  if (!SetJxlColors(e, w.Metadata)) SaveError(report, JxlCantEncode);
  JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(e, nullptr);
  if (!settings) SaveError(report, JxlCantEncode);
  const JxlEncoderStatus set =
      lossless ? JxlEncoderSetFrameLossless(settings, JXL_TRUE) : JxlEncoderSetFrameDistance(settings, distance);
  if (set != JXL_ENC_SUCCESS) SaveError(report, JxlCantEncode);
  const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  if (JxlEncoderAddImageFrame(settings, &format, rgb.data(), rgb.size()) != JXL_ENC_SUCCESS)
    SaveError(report, JxlCantEncode);
  if (boxes && !AddJxlBoxes(e, w)) SaveError(report, JxlCantEncode);
  // Declares that no frame or box follows; the encoder needs this to finish the file in the loop
  // below.
  JxlEncoderCloseInput(e);

  SafeSave save(path);
  // Declared after save, so that when an error is thrown the stream is destroyed before save is.
  std::unique_ptr<std::FILE, CloseStream> stream(save.CreateStream());
  if (!stream) {
    ReportFileError(report, JxlCantCreate, path, save.Reason());
    throw SaveFailed{};
  }
  std::vector<std::uint8_t> output(1 << 20);
  for (;;) {
    // The encoder moves next past what it wrote, so both are reset for each piece and the distance
    // from the start is the piece's size. The last piece arrives together with JXL_ENC_SUCCESS,
    // which is why the write comes before the break.
    std::uint8_t* next = output.data();
    std::size_t room = output.size();
    const JxlEncoderStatus status = JxlEncoderProcessOutput(e, &next, &room);
    if (status == JXL_ENC_ERROR) SaveError(report, JxlCantEncode);
    const std::size_t bytes = static_cast<std::size_t>(next - output.data());
    if (std::fwrite(output.data(), 1, bytes, stream.get()) != bytes)
      SaveError(report, JxlWriteError, SystemReason(errno));
    if (status == JXL_ENC_SUCCESS) break;
  }
  // release() keeps the deleter from closing the stream a second time. Closing flushes buffered
  // bytes and can still fail, so it is checked before Commit puts the file in place.
  if (std::fclose(stream.release()) != 0) SaveError(report, JxlWriteError, SystemReason(errno));
  if (!save.Commit()) {
    ReportFileError(report, JxlCantCreate, path, save.Reason());
    throw SaveFailed{};
  }
}

}  // namespace

WriteResult WriteJXL(const ImageRecord& w, const WriteOptions& options, const std::string& path, CodecReport& report) {
  WriteResult result;
  if (!CheckImageForSave(w, report)) return result;
  // Save returns nothing and reports failure by throwing; the status comes from RunSave.
  result.Status = RunSave(report, [&] { Save(w, options, path, report); });
  return result;
}
