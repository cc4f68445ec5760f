// WriteAVIF: the image record as an AVIF file through libheif's AV1 encoder, lossy at
// the quality option AvifQuality (0 to 100); 8-bit images are written through their
// colors as RGB, with the picture's EXIF block, XMP packet and color profile.
#include <libheif/heif.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "formats/codec.h"
#include "formats/heif/heif.h"
#include "formats/heif/heifmessages.h"
#include "formats/heif/heifmetadata.h"
#include "formats/rgbrows.h"
#include "formats/savesteps.h"
#include "platform/win/text.h"

namespace {

struct ContextFree {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct EncoderRelease {
  void operator()(heif_encoder* e) const { heif_encoder_release(e); }
};
struct ImageRelease {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct HandleRelease {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
// The library's bytes into the stream; a refused write is kept for the message.
struct StreamWriter {
  std::FILE* File = nullptr;
  int Error = 0;
  static heif_error Write(heif_context*, const void* data, std::size_t size, void* self) {
    auto* w = static_cast<StreamWriter*>(self);
    // After the first failure nothing more is written, so Error keeps the first reason. EIO stands
    // in when errno is 0, since a zero Error would pass for success.
    if (w->Error == 0 && std::fwrite(data, 1, size, w->File) != size) w->Error = errno ? errno : EIO;
    if (w->Error != 0) return heif_error{heif_error_Encoding_error, heif_suberror_Cannot_write_output_data, "write"};
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "Success"};
  }
};

// The record's rows as an interleaved RGB image, top row first.
std::unique_ptr<heif_image, ImageRelease> RgbImage(const ImageRecord& w, CodecReport& report) {
  heif_image* raw = nullptr;
  heif_error e = heif_image_create(w.Width, w.Height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw);
  // Ownership is taken before the check, so an image handed back is released on the error path
  // too. The code after each SaveError relies on that call not returning.
  std::unique_ptr<heif_image, ImageRelease> image(raw);
  if (e.code != heif_error_Ok) SaveError(report, AvifCantEncode, e.message ? e.message : "");
  e = heif_image_add_plane(image.get(), heif_channel_interleaved, w.Width, w.Height, 8);
  if (e.code != heif_error_Ok) SaveError(report, AvifCantEncode, e.message ? e.message : "");
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
  if (!plane) SaveError(report, AvifCantEncode);
  ProgressState progress(report);
  for (LONG y = 0; y < w.Height; ++y) {
    progress.Row(y, w.Height);
    // Rows are stepped by the library's stride, which may be wider than three bytes per pixel
    // times the width; the factors are widened first so the offset does not overflow an int.
    RecordRowToRgb(w, y, plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
  }
  return image;
}

// Encodes in memory first, then writes: the output file is created only once the pixels, profile
// and metadata have all been accepted.
void Save(const ImageRecord& w, const WriteOptions& options, const std::string& path, CodecReport& report) {
  std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
  if (!context) throw std::bad_alloc();
  heif_encoder* rawEncoder = nullptr;
  heif_error e = heif_context_get_encoder_for_format(context.get(), heif_compression_AV1, &rawEncoder);
  std::unique_ptr<heif_encoder, EncoderRelease> encoder(rawEncoder);
  if (e.code != heif_error_Ok || !encoder) SaveError(report, AvifNoEncoder);
  // Out-of-range options are pulled in: 130 becomes 100 and -5 becomes 0.
  heif_encoder_set_lossy_quality(encoder.get(), std::clamp(options.AvifQuality, 0, 100));

  std::unique_ptr<heif_image, ImageRelease> image = RgbImage(w, report);
  // The profile must be on the image here, because the encode call below takes it from there.
  if (!SetHeifProfile(image.get(), w)) SaveError(report, AvifCantEncode, "the color profile");
  heif_image_handle* rawHandle = nullptr;
  e = heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, &rawHandle);
  std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
  if (e.code != heif_error_Ok) SaveError(report, AvifCantEncode, e.message ? e.message : "");
  // Needs the handle from the encode, as EXIF and XMP are items tied to that encoded image.
  if (!AddHeifMetadata(context.get(), handle.get(), w)) SaveError(report, AvifCantEncode, "the metadata");

  // Declared before the stream, so on an early exit the stream is destroyed first and save after
  // it.
  SafeSave save(path);
  std::unique_ptr<std::FILE, CloseStream> stream(save.CreateStream());
  if (!stream) {
    ReportFileError(report, AvifCantCreate, path, save.Reason());
    throw SaveFailed{};
  }
  StreamWriter writer;
  writer.File = stream.get();
  heif_writer callbacks{1, StreamWriter::Write};
  e = heif_context_write(context.get(), &callbacks, &writer);
  // Checked before the library's result: a refused write also makes the library fail, and the
  // system's reason says more.
  if (writer.Error != 0) SaveError(report, AvifWriteError, SystemReason(writer.Error));
  if (e.code != heif_error_Ok) SaveError(report, AvifCantEncode, e.message ? e.message : "");
  // Release gives up ownership so the stream is not closed twice. Closing flushes what is still
  // buffered, so a full disk may show only here, and Commit must wait for it.
  if (std::fclose(stream.release()) != 0) SaveError(report, AvifWriteError, SystemReason(errno));
  if (!save.Commit()) {
    ReportFileError(report, AvifCantCreate, path, save.Reason());
    throw SaveFailed{};
  }
}

}  // namespace

bool AvifWritable() { return heif_have_encoder_for_format(heif_compression_AV1) != 0; }

WriteResult WriteAVIF(const ImageRecord& w, const WriteOptions& options, const std::string& path, CodecReport& report) {
  WriteResult result;
  // Both early returns leave the result at its default status; otherwise RunSave supplies it.
  if (!CheckImageForSave(w, report)) return result;
  if (!AvifWritable()) {
    report.Message(MessageKind::Error, AvifNoEncoder);
    return result;
  }
  result.Status = RunSave(report, [&] { Save(w, options, path, report); });
  return result;
}
