// Reading JFIF files through libjpeg: 24-bit rows, or 8-bit rows with a color table
// when the library's color quantizer is asked for.
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "formats/inputfile.h"
#include "formats/jpeg/jpeg.h"
#include "formats/jpeg/jpegdecode.h"
#include "formats/jpeg/jpegearly.h"
#include "formats/jpeg/jpegglue.h"
#include "formats/jpeg/jpegsource.h"
#include "platform/win/text.h"

namespace {

// The decompression with its abandon point: every library error, a warning answered
// No and a cancel come back to the setjmp with 1.
int Decompress(JpegReadSession& s, const ReadOptions& options, CodecReport& report) {
  InstallJpegErrors(reinterpret_cast<j_common_ptr>(&s.Info), s.Glue, report);
  s.Glue.Bytes = ByteProgress(s.InputLength);
  if (setjmp(s.Glue.Escape)) return 0;
  jpeg_create_decompress(&s.Info);
  s.Created = true;
  InstallJpegProgress(reinterpret_cast<j_common_ptr>(&s.Info), s.Glue);
  InstallJpegSource(&s.Info, s.File, TakeJpegInput);
  KeepJpegMetadata(s);
  jpeg_read_header(&s.Info, TRUE);
  CollectJpegMetadata(s);

  SelectJpegMethods(s, options);
  // A picture whose pixel block cannot be formed is refused before decoding.
  jpeg_calc_output_dimensions(&s.Info);
  // (The library refuses an empty picture itself, and one above 65500 pixels a side.)
  if (s.Info.output_width <= 0x7FFFFFFF && s.Info.output_height <= 0x7FFFFFFF &&
      !CheckImageSize(static_cast<LONG>(s.Info.output_width), static_cast<LONG>(s.Info.output_height), report))
    return 0;
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (!JpegOutputSize(s, rowBytes, imageSize)) {
    report.Message(MessageKind::Error, "Invalid image size in JPEG file");
    return 0;
  }

  // With two-pass quantization the first pass runs in here; the color map exists
  // when it returns, before the first row is stored.
  jpeg_start_decompress(&s.Info);
  const bool indexed = s.Info.quantize_colors != FALSE;
  if (!JpegOutputSupported(s)) {
    ShowJpegMessage(reinterpret_cast<j_common_ptr>(&s.Info), JERR_CONVERSION_NOTIMPL);
    return 0;
  }
  if (!StartJpegOutput(s)) {
    jpeg_abort_decompress(&s.Info);  // the library's memory goes before the message
    report.OutOfMemory();
    return 0;
  }
  if (indexed) CopyJpegColorMap(s);
  StoreJpegRows(s);
  jpeg_finish_decompress(&s.Info);
  return 1;
}

}  // namespace

ReadResult ReadJPEG(const ImageSource& source, const ReadOptions& options, CodecReport& report) {
  if (!source.InMemory())
    if (std::optional<ReadResult> early = TakeEarlyJpegRead(source.Path, options, report)) return std::move(*early);
  ReadResult result;
  std::FILE* file = OpenSource(source);
  if (!file) {
    ReportFileError(report, "Can't open '%s'", source.Path, SystemReason(errno));
    return result;
  }
  // From here on a failure leaves no image.
  report.Recognized();

  PictureMetadata metadata;
  // The cube of an 8-bit read of a CMYK file lives outside the library's frames.
  ColorCube cube;
  JpegReadSession s{};
  s.Cube = &cube;
  s.File = file;
  s.Metadata = &metadata;
  s.InputLength = SourceLength(source, file);
  s.Quantize = options.Read8Bit;
  result.Status =
      RunJpegSession(s, report, [&](JpegReadSession& session) { return Decompress(session, options, report); });

  if (s.Created) jpeg_destroy_decompress(&s.Info);
  std::fclose(file);
  if (result.Status == CodecStatus::Done) result.Image = TakeJpegPicture(s);
  FreeImageBits(s.Bits);
  return result;
}
