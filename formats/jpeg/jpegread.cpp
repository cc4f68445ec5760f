// Reading JFIF files into the image record through libjpeg: 24-bit rows, or 8-bit
// rows with a color table when the library's color quantizer is asked for.
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "app/codechost.h"
#include "formats/jpeg/jpeg.h"
#include "formats/inputfile.h"
#include "formats/jpeg/jpegdecode.h"
#include "formats/jpeg/jpegearly.h"
#include "formats/jpeg/jpegglue.h"

namespace {

// The decompression with its abandon point: every library error, a warning answered
// No and a cancel come back to the setjmp with 1.
int Decompress(JpegReadSession& s) {
  ImageRecord& w = MainImage();
  InstallJpegErrors(reinterpret_cast<j_common_ptr>(&s.Info), s.Glue);
  if (setjmp(s.Glue.Escape)) return 0;
  jpeg_create_decompress(&s.Info);
  s.Created = true;
  InstallJpegProgress(reinterpret_cast<j_common_ptr>(&s.Info), s.Glue);
  jpeg_stdio_src(&s.Info, s.File);
  jpeg_read_header(&s.Info, TRUE);

  SelectJpegMethods(s, MainOptions());
  // A picture whose pixel block cannot be formed is refused before decoding.
  jpeg_calc_output_dimensions(&s.Info);
  // (The library refuses an empty picture itself, and one above 65500 pixels a side.)
  if (s.Info.output_width <= 0x7FFFFFFF && s.Info.output_height <= 0x7FFFFFFF &&
      !CheckImageSize(static_cast<LONG>(s.Info.output_width), static_cast<LONG>(s.Info.output_height)))
    return 0;
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (!JpegOutputSize(s, rowBytes, imageSize)) {
    ErrorBox(MainHwnd(), "Invalid image size in JPEG file");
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
    ReportOutOfMemory();
    return 0;
  }
  if (indexed) CopyJpegColorMap(s);
  InstallImage(w, s.Header, s.Colors, s.NumColors, s.Bits);
  StoreJpegRows(s);
  jpeg_finish_decompress(&s.Info);
  return 1;
}

}  // namespace

int ReadJPEG(const char* path) {
  if (const int early = TakeEarlyJpegRead(path); early >= 0) return early;
  ImageRecord& w = MainImage();
  std::FILE* file = OpenInputFile(path);
  if (!file) {
    FileErrorBox(MainHwnd(), "Can't open '%s'", path, SystemReason(errno));
    return 0;
  }
  // From here on a failure leaves no image.
  w.DiscardImage();

  JpegReadSession s{};
  s.File = file;
  s.Quantize = MainOptions().Read8Bit != 0;
  int ok = 0;
  {
    OperationGuard operation(OpReadJpeg);
    ok = RunJpegSession(s, Decompress);
  }

  if (s.Created) jpeg_destroy_decompress(&s.Info);
  std::fclose(file);
  // A failure before the picture was installed frees its block; after, the record's.
  if (!ok && w.Bits != s.Bits) FreeImageBits(s.Bits);
  if (!ok) w.DiscardImage();
  return ok;
}

// The cancel step: the read in progress leaves through its abandon point, where the
// library's memory and the pixel block are released.
void AbortJPEGRead() { AbandonIfUnderway(OpReadJpeg); }
