// Reading JFIF files into the image record through libjpeg: 24-bit rows, or 8-bit
// rows with a color table when the library's color quantizer is asked for.
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "app/codechost.h"
#include "formats/jpeg/jpeg.h"
#include "formats/inputfile.h"
#include "formats/jpeg/jpegglue.h"

namespace {

// One read. Trivially destructible: the library's error path leaves Decompress by
// longjmp.
struct ReadSession {
  jpeg_decompress_struct Info;
  JpegGlue Glue;
  std::FILE* File;
  bool Created;
  bool Quantize;      // "Read8Bit" as it was when the read began
  LONG RowPosition;   // offset in Bits of the row the next decoded row goes to
  LONG RowStride;
  // The new picture, installed into the record (not yet loaded) before its rows are
// stored, so that its colors are in place for the storing pass.
  BITMAPINFOHEADER Header;
  RGBQUAD Colors[256];
  DWORD NumColors;
  BYTE* Bits;  // the block until it is installed; the record's Bits afterwards
};

// Gray output for gray files or when gray loading is asked for, RGB otherwise (a
// CMYK file is then refused by the library with its own message).
void SelectMethods(ReadSession& s, const ProgramOptions& w) {
  jpeg_decompress_struct& d = s.Info;
  d.quantize_colors = s.Quantize ? TRUE : FALSE;
  d.two_pass_quantize = w.Quant2Pass ? TRUE : FALSE;
  d.dither_mode = w.FloydStDithering ? JDITHER_FS : JDITHER_NONE;
  d.desired_number_of_colors = w.NColorsQuant;
  d.out_color_space = (d.jpeg_color_space == JCS_GRAYSCALE || w.GrayScaleLoad) ? JCS_GRAYSCALE : JCS_RGB;
}

bool OutputSize(const ReadSession& s, LONG& rowBytes, DWORD& imageSize) {
  const JDIMENSION width = s.Info.output_width, height = s.Info.output_height;
  if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
  return ImageSizeFor(static_cast<LONG>(width), static_cast<LONG>(height), s.Quantize ? 8 : 24, rowBytes,
                      imageSize);
}

// Makes the header of the decoded picture and allocates its pixel block.
bool StartOutput(ReadSession& s) {
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (!OutputSize(s, rowBytes, imageSize)) return false;
  InitDibHeader(s.Header, static_cast<LONG>(s.Info.output_width), static_cast<LONG>(s.Info.output_height),
                s.Quantize ? 8 : 24);
  s.Bits = AllocImageBits(static_cast<std::size_t>(imageSize) + 100);
  if (!s.Bits) return false;
  s.RowStride = rowBytes;
  s.RowPosition = static_cast<LONG>(imageSize) - rowBytes;
  return true;
}

// The quantizer's color map becomes the picture's color table.
void CopyColorMap(ReadSession& s) {
  const jpeg_decompress_struct& d = s.Info;
  int n = d.actual_number_of_colors;
  if (n < 0) n = 0;
  if (n > 256) n = 256;
  JSAMPARRAY map = d.colormap;
  const bool gray = d.out_color_components == 1;
  for (int i = 0; i < n; ++i) {
    RGBQUAD& entry = s.Colors[i];
    if (gray) {
      entry.rgbBlue = entry.rgbGreen = entry.rgbRed = map[0][i];
    } else {
      entry.rgbBlue = map[2][i];
      entry.rgbGreen = map[1][i];
      entry.rgbRed = map[0][i];
    }
    entry.rgbReserved = 0;
  }
  s.Header.biClrUsed = s.Header.biClrImportant = static_cast<DWORD>(n);
  s.NumColors = static_cast<DWORD>(n);
}

constexpr int MaxRowsPerCall = 4;

int RowsPerCall(const jpeg_decompress_struct& d) {
  const int rows = d.rec_outbuf_height;
  return rows < 1 ? 1 : rows > MaxRowsPerCall ? MaxRowsPerCall : rows;
}

// Color indexes go straight into the rows of Bits.
void ReadIndexRows(ReadSession& s) {
  jpeg_decompress_struct& d = s.Info;
  const int perCall = RowsPerCall(d);
  JSAMPROW rows[MaxRowsPerCall];
  while (d.output_scanline < d.output_height) {
    JDIMENSION left = d.output_height - d.output_scanline;
    const int count = left < static_cast<JDIMENSION>(perCall) ? static_cast<int>(left) : perCall;
    for (int i = 0; i < count; ++i) rows[i] = s.Bits + (s.RowPosition - i * s.RowStride);
    const JDIMENSION got = jpeg_read_scanlines(&d, rows, static_cast<JDIMENSION>(count));
    s.RowPosition -= static_cast<LONG>(got) * s.RowStride;
  }
}

// Gray or RGB samples become blue, green, red pixels.
void ReadPixelRows(ReadSession& s) {
  jpeg_decompress_struct& d = s.Info;
  const JDIMENSION width = d.output_width;
  const bool gray = d.output_components == 1;
  const int perCall = RowsPerCall(d);
  JSAMPARRAY buffer = d.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&d), JPOOL_IMAGE,
                                          width * static_cast<JDIMENSION>(d.output_components),
                                          static_cast<JDIMENSION>(perCall));
  while (d.output_scanline < d.output_height) {
    const JDIMENSION got = jpeg_read_scanlines(&d, buffer, static_cast<JDIMENSION>(perCall));
    for (JDIMENSION r = 0; r < got; ++r) {
      const JSAMPLE* src = buffer[r];
      BYTE* dst = s.Bits + s.RowPosition;
      if (gray) {
        for (JDIMENSION x = 0; x < width; ++x, dst += 3) dst[0] = dst[1] = dst[2] = src[x];
      } else {
        for (JDIMENSION x = 0; x < width; ++x, src += 3, dst += 3) {
          dst[0] = src[2];
          dst[1] = src[1];
          dst[2] = src[0];
        }
      }
      s.RowPosition -= s.RowStride;
    }
  }
}

// The decompression with its abandon point: every library error, a warning answered
// No and a cancel come back to the setjmp with 1.
int Decompress(ReadSession& s) {
  ImageRecord& w = MainImage();
  InstallJpegErrors(reinterpret_cast<j_common_ptr>(&s.Info), s.Glue);
  if (setjmp(s.Glue.Escape)) return 0;
  jpeg_create_decompress(&s.Info);
  s.Created = true;
  InstallJpegProgress(reinterpret_cast<j_common_ptr>(&s.Info), s.Glue);
  jpeg_stdio_src(&s.Info, s.File);
  jpeg_read_header(&s.Info, TRUE);

  SelectMethods(s, MainOptions());
  // A picture whose pixel block cannot be formed is refused before decoding.
  jpeg_calc_output_dimensions(&s.Info);
  // (The library refuses an empty picture itself, and one above 65500 pixels a side.)
  if (s.Info.output_width <= 0x7FFFFFFF && s.Info.output_height <= 0x7FFFFFFF &&
      !CheckImageSize(static_cast<LONG>(s.Info.output_width), static_cast<LONG>(s.Info.output_height)))
    return 0;
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (!OutputSize(s, rowBytes, imageSize)) {
    ErrorBox(MainHwnd(), "Invalid image size in JPEG file");
    return 0;
  }

  // With two-pass quantization the first pass runs in here; the color map exists
  // when it returns, before the first row is stored.
  jpeg_start_decompress(&s.Info);
  const bool indexed = s.Info.quantize_colors != FALSE;
  if (!indexed && s.Info.output_components != 1 && s.Info.output_components != 3) {
    ShowJpegMessage(reinterpret_cast<j_common_ptr>(&s.Info), JERR_CONVERSION_NOTIMPL);
    return 0;
  }
  if (!StartOutput(s)) {
    jpeg_abort_decompress(&s.Info);  // the library's memory goes before the message
    ReportOutOfMemory();
    return 0;
  }
  if (indexed) CopyColorMap(s);
  InstallImage(w, s.Header, s.Colors, s.NumColors, s.Bits);
  if (indexed)
    ReadIndexRows(s);
  else
    ReadPixelRows(s);
  jpeg_finish_decompress(&s.Info);
  return 1;
}

}  // namespace

int ReadJPEG(const char* path) {
  ImageRecord& w = MainImage();
  std::FILE* file = OpenInputFile(path);
  if (!file) {
    FileErrorBox(MainHwnd(), "Can't open '%s'", path, SystemReason(errno));
    return 0;
  }
  // From here on a failure leaves no image.
  w.DiscardImage();

  ReadSession s{};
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
