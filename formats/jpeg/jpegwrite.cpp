// Writing an image record as a JFIF file through libjpeg, with the quality,
// sampling, entropy, smoothing and gray options. The file is written beside the
// target and takes its place only when it is complete.
#include <cstring>
#include <new>
#include <utility>

#include "formats/jpeg/jpeg.h"
#include "formats/jpeg/jpegglue.h"
#include "formats/jpeg/jpegmetadata.h"
#include "formats/safesave.h"

namespace {

// One write. Trivially destructible: the library's error path leaves Compress by
// longjmp.
struct WriteSession {
  jpeg_compress_struct Info;
  JpegGlue Glue;
  std::FILE* File;
  bool Created;
  bool Closed;
  const ImageRecord* Image;
  const WriteOptions* Options;
  const std::vector<JpegMarker>* Markers;  // the metadata, after the JFIF marker
  LONG RowPosition;                        // offset in Bits of the row the library takes next
  LONG RowStride;
};

void StartInput(WriteSession& s, const ImageRecord& w) {
  s.Info.image_width = static_cast<JDIMENSION>(w.Width);
  s.Info.image_height = static_cast<JDIMENSION>(w.Height);
  s.Info.input_components = 3;
  s.Info.in_color_space = JCS_RGB;
  s.RowStride = w.RowBytes;
  s.RowPosition = static_cast<LONG>(w.RowBytes) * (w.Height - 1);
}

void SetParameters(WriteSession& s, const WriteOptions& w) {
  jpeg_compress_struct& c = s.Info;
  jpeg_set_defaults(&c);
  // Not forced to baseline: at low qualities the table entries may exceed 255.
  jpeg_set_quality(&c, w.JpegQuality, FALSE);
  // 155: 2h2v, 156: 2h1v, 157: 1h1v (no subsampling); other values keep the library's.
  if (w.SamplingFactors == 155 || w.SamplingFactors == 156 || w.SamplingFactors == 157) {
    c.comp_info[0].h_samp_factor = w.SamplingFactors == 157 ? 1 : 2;
    c.comp_info[0].v_samp_factor = w.SamplingFactors == 155 ? 2 : 1;
    for (int i = 1; i < 3; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  }
  InstallJpegProgress(reinterpret_cast<j_common_ptr>(&c), s.Glue);
  c.optimize_coding = w.OptimizeEntropy ? TRUE : FALSE;
  // The library's smoothing is defined for 0 to 100 only.
  const int smooth = w.SmoothFactor;
  c.smoothing_factor = smooth < 0 ? 0 : smooth > 100 ? 100 : smooth;
}

// Gray files have one component sampled 1 x 1; the library turns the RGB rows into
// gray. Either way the JFIF marker is written, with the library's default density.
void SelectMethods(WriteSession& s, const WriteOptions& w) {
  if (w.GrayScaleSave) jpeg_set_colorspace(&s.Info, JCS_GRAYSCALE);
  s.Info.write_JFIF_header = TRUE;
}

// Each row of the image, top row first, as red, green, blue samples: an 8-bit
// image through its color table.
void WriteRows(WriteSession& s, const ImageRecord& w) {
  jpeg_compress_struct& c = s.Info;
  const JDIMENSION width = c.image_width;
  JSAMPARRAY row = c.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE, width * 3, 1);
  const RGBQUAD* table = w.ColorTable;
  const bool indexed = w.Is8Bit != 0;
  while (c.next_scanline < c.image_height) {
    const BYTE* src = w.Bits + s.RowPosition;
    JSAMPLE* dst = row[0];
    if (indexed) {
      for (JDIMENSION x = 0; x < width; ++x, dst += 3) {
        const RGBQUAD& color = table[src[x]];
        dst[0] = color.rgbRed;
        dst[1] = color.rgbGreen;
        dst[2] = color.rgbBlue;
      }
    } else {
      for (JDIMENSION x = 0; x < width; ++x, src += 3, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
      }
    }
    jpeg_write_scanlines(&c, row, 1);
    s.RowPosition -= s.RowStride;
  }
}

// The compression with its abandon point: every library error, a warning answered
// No and a cancel come back to the setjmp with 1.
int Compress(WriteSession& s, CodecReport& report) {
  const ImageRecord& w = *s.Image;
  InstallJpegErrors(reinterpret_cast<j_common_ptr>(&s.Info), s.Glue, report);
  if (setjmp(s.Glue.Escape)) return 0;
  jpeg_create_compress(&s.Info);
  s.Created = true;
  jpeg_stdio_dest(&s.Info, s.File);
  StartInput(s, w);
  SetParameters(s, *s.Options);
  SelectMethods(s, *s.Options);
  jpeg_start_compress(&s.Info, TRUE);
  WriteJpegMarkers(s.Info, *s.Markers);
  WriteRows(s, w);
  jpeg_finish_compress(&s.Info);
  // A write that fails only when the stream is closed is still the write error.
  s.Closed = true;
  if (std::fclose(s.File) != 0) {
    ShowJpegMessage(reinterpret_cast<j_common_ptr>(&s.Info), JERR_FILE_WRITE);
    return 0;
  }
  return 1;
}

}  // namespace

WriteResult WriteJPEG(const ImageRecord& image, const WriteOptions& options, const std::string& path,
                      CodecReport& report) {
  WriteResult result;
  if (!CheckImageForSave(image, report)) return result;
  const std::vector<JpegMarker> markers = JpegMetadataMarkers(image, options.GrayScaleSave ? 1 : 3, report);
  SafeSave save(path);
  std::FILE* file = save.CreateStream();
  if (!file) {
    ReportFileError(report, "Can't create '%s'", path, save.Reason());
    return result;
  }

  WriteSession s{};
  s.File = file;
  s.Image = &image;
  s.Options = &options;
  s.Markers = &markers;
  result.Status = RunJpegSession(s, report, [&](WriteSession& session) { return Compress(session, report); });

  if (s.Created) jpeg_destroy_compress(&s.Info);
  if (!s.Closed) std::fclose(file);
  // Anything short of a complete file leaves the target as it was (SafeSave removes
  // the temporary file).
  if (result.Status == CodecStatus::Done && !save.Commit()) {
    ReportFileError(report, "Can't create '%s'", path, save.Reason());
    result.Status = CodecStatus::Failed;
  }
  return result;
}
