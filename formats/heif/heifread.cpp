// ReadAVIF and ReadHEIC: the primary image of an ISO media image file, decoded by
// libheif to interleaved 8-bit RGB or RGBA (higher depths brought to 8 bits by the
// library, the file's rotation and mirroring applied), into a picture of the read's
// own, with its EXIF, XMP and ICC profile.
#include <libheif/heif.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include "formats/codec.h"
#include "formats/decodedrows.h"
#include "formats/heif/codedsize.h"
#include "formats/heif/heif.h"
#include "formats/heif/heifbrands.h"
#include "formats/heif/heifmessages.h"
#include "formats/heif/heifmetadata.h"
#include "formats/readsteps.h"
#include "formats/wholefile.h"
#include "platform/win/text.h"

namespace {

// The messages of the format read.
struct HeifForm {
  const char* NotOurs;
  const char* Invalid;
};
constexpr HeifForm AvifForm{AvifNotAvif, AvifInvalid};
constexpr HeifForm HeicForm{HeicNotHeic, HeicInvalid};

struct ContextFree {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageRelease {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsFree {
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};

[[noreturn]] void LibraryError(CodecReport& report, const HeifForm& form, const heif_error& error) {
  report.Message(MessageKind::Error, WithReason(form.Invalid, error.message ? error.message : ""));
  throw LoadFailed{};
}

// The decode's progress, reported from the library's callbacks. A cancel cannot pass
// through the library's frames: it is kept and raised once the decode returns.
struct DecodeProgress {
  CodecReport* Report = nullptr;
  int Steps = 0;
  int Last = -1;
  bool Abandoned = false;

  // The decode takes the first 90% of the read, the rows the rest.
  void Show(int percent) {
    if (Abandoned || percent == Last) return;
    Last = percent;
    try {
      Report->Progress(0, 1, percent);
    } catch (const OperationAbandoned&) {
      Abandoned = true;
    }
  }
  static void Start(heif_progress_step, int max, void* self) { static_cast<DecodeProgress*>(self)->Steps = max; }
  static void Step(heif_progress_step, int done, void* data) {
    auto* self = static_cast<DecodeProgress*>(data);
    if (self->Steps > 0) self->Show(static_cast<int>(static_cast<long long>(done) * 90 / self->Steps));
  }
  static void End(heif_progress_step, void*) {}
};

Picture Load(const ImageSource& source, const ReadOptions& options, CodecReport& report, const HeifForm& form) {
  WholeSource whole;
  int error = 0;
  if (!ReadWholeSource(source, whole, error)) {
    ReportFileError(report, HeifCantOpen, source.Path, SystemReason(error));
    throw LoadFailed{};
  }
  const HeifFamily family = HeifFamilyOf(whole.Data, whole.Size);
  if (family != HeifFamily::Avif && family != HeifFamily::Heic) {
    ReportFileError(report, form.NotOurs, source.Path);
    throw LoadFailed{};
  }

  // Items the library would read past their bounds (or pick differently from the size
  // check below) are refused before it reads anything.
  const CodedSize coded = LargestCodedSize(whole.Data, whole.Size);
  if (coded.Flaw) {
    report.Message(MessageKind::Error, WithReason(form.Invalid, coded.Flaw));
    throw LoadFailed{};
  }

  std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
  if (!context) throw std::bad_alloc();
  heif_error e = heif_context_read_from_memory_without_copy(context.get(), whole.Data, whole.Size, nullptr);
  if (e.code != heif_error_Ok) LibraryError(report, form, e);
  heif_image_handle* rawHandle = nullptr;
  e = heif_context_get_primary_image_handle(context.get(), &rawHandle);
  if (e.code != heif_error_Ok) LibraryError(report, form, e);
  std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);

  // The size as shown (after rotation), checked before anything is decoded.
  const LONG width = heif_image_handle_get_width(handle.get());
  const LONG height = heif_image_handle_get_height(handle.get());
  if (width <= 0 || height <= 0) {
    report.Message(MessageKind::Error, form.Invalid);
    throw LoadFailed{};
  }
  if (!CheckImageSize(width, height, report)) throw LoadFailed{};
  // The library allocates a grid's or overlay's canvas and the AV1 and HEVC decoders
  // their frames from sizes of their own, which the stated size does not bound: those are
  // held to the same limit, and to a few times the stated size (grid tiles may
  // overhang the picture a little).
  if (coded.Width && coded.Height) {
    if (!CheckImageSize(static_cast<LONG>(std::min<std::uint32_t>(coded.Width, 0x7fffffff)),
                        static_cast<LONG>(std::min<std::uint32_t>(coded.Height, 0x7fffffff)), report))
      throw LoadFailed{};
    const unsigned long long stated = static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
    if (static_cast<unsigned long long>(coded.Width) * coded.Height > 4 * stated + (1ull << 20)) {
      report.Message(MessageKind::Error, WithReason(form.Invalid, HeifCodedTooLarge));
      throw LoadFailed{};
    }
  }
  report.Recognized();

  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  std::unique_ptr<heif_decoding_options, OptionsFree> decoding(heif_decoding_options_alloc());
  if (!decoding) throw std::bad_alloc();
  DecodeProgress progress;
  progress.Report = &report;
  decoding->convert_hdr_to_8bit = 1;
  decoding->start_progress = DecodeProgress::Start;
  decoding->on_progress = DecodeProgress::Step;
  decoding->end_progress = DecodeProgress::End;
  decoding->progress_user_data = &progress;
  progress.Show(0);
  if (progress.Abandoned) AbandonOperation();
  heif_image* rawImage = nullptr;
  e = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, decoding.get());
  std::unique_ptr<heif_image, ImageRelease> image(rawImage);
  if (progress.Abandoned) AbandonOperation();
  if (e.code != heif_error_Ok) LibraryError(report, form, e);

  // The decoded planes may differ from the header's claim; the picture is what was
  // decoded, within the same limit.
  const LONG decodedWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
  const LONG decodedHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
  int stride = 0;
  const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  if (!plane || decodedWidth <= 0 || decodedHeight <= 0 || stride < decodedWidth * (alpha ? 4 : 3) ||
      heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8) {
    report.Message(MessageKind::Error, form.Invalid);
    throw LoadFailed{};
  }
  if (!CheckImageSize(decodedWidth, decodedHeight, report)) throw LoadFailed{};

  DecodedRows rows;
  if (!rows.Start(decodedWidth, decodedHeight, alpha ? 4 : 3, options.Read8Bit)) throw std::bad_alloc();
  int last = -1;
  for (LONG y = 0; y < decodedHeight; ++y) {
    const int percent = 90 + static_cast<int>(static_cast<long long>(y) * 10 / decodedHeight);
    if (percent != last && percent > progress.Last) {
      last = percent;
      report.Progress(0, 1, percent);
    }
    rows.PutRow(y, plane + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
  }
  Picture read = rows.Take();
  read.Metadata = HeifMetadataOf(handle.get());
  return read;
}

ReadResult ReadHeif(const ImageSource& source, const ReadOptions& options, CodecReport& report, const HeifForm& form) {
  return RunRead(report, [&] { return Load(source, options, report, form); });
}

}  // namespace

ReadResult ReadAVIF(const ImageSource& source, const ReadOptions& options, CodecReport& report) {
  return ReadHeif(source, options, report, AvifForm);
}

ReadResult ReadHEIC(const ImageSource& source, const ReadOptions& options, CodecReport& report) {
  return ReadHeif(source, options, report, HeicForm);
}
