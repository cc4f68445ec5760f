#include "formats/jpeg/jpegdecode.h"

#include <cstring>
#include <utility>

#include "formats/jpeg/jpegmetadata.h"
#include "formats/metadata/exif.h"

namespace {

// The smallest scale M/8 (M from 1 to 4) at which the picture is still at least
// twice the target in both directions, so that the resampling filter, not the
// library's reduced transform, does the last halving and more (the result stays
// within a few levels of a full decode's); 8 (the whole picture) when none is.
unsigned ShrinkScale(JDIMENSION width, JDIMENSION height, const ShrinkTarget& t) {
  if (t.Width <= 0 || t.Height <= 0 || width == 0 || height == 0) return 8;
  const unsigned long long w = width, h = height, bw = static_cast<unsigned long long>(t.Width),
                           bh = static_cast<unsigned long long>(t.Height);
  unsigned long long tw = bw, th = bh;
  if (t.Fit) {
    // The fitted size, rounded up: never below what the fit's own rounding gives.
    if (bw * h <= bh * w) {
      th = (h * bw + w - 1) / w;
    } else {
      tw = (w * bh + h - 1) / h;
    }
  }
  for (unsigned m = 1; m <= 4; ++m)
    if ((w * m + 7) / 8 >= 2 * tw && (h * m + 7) / 8 >= 2 * th) return m;
  return 8;
}

}  // namespace

void SelectJpegMethods(JpegReadSession& s, const ReadOptions& w) {
  jpeg_decompress_struct& d = s.Info;
  s.Cmyk = d.jpeg_color_space == JCS_CMYK || d.jpeg_color_space == JCS_YCCK;
  if (s.Cmyk) {
    d.out_color_space = JCS_CMYK;
    d.quantize_colors = FALSE;
    s.CmykGray = w.GrayScaleLoad;
    s.GrayLevels = w.NColorsQuant < 2 ? 2 : w.NColorsQuant > 256 ? 256 : w.NColorsQuant;
    return;
  }
  d.quantize_colors = s.Quantize ? TRUE : FALSE;
  d.two_pass_quantize = w.Quant2Pass ? TRUE : FALSE;
  d.dither_mode = w.FloydStDithering ? JDITHER_FS : JDITHER_NONE;
  d.desired_number_of_colors = w.NColorsQuant;
  d.out_color_space = (d.jpeg_color_space == JCS_GRAYSCALE || w.GrayScaleLoad) ? JCS_GRAYSCALE : JCS_RGB;
  // The library quantizes gray to 2 colors or more, color to 8 or more.
  const int fewest = d.out_color_space == JCS_GRAYSCALE ? 2 : 8;
  if (d.desired_number_of_colors < fewest) d.desired_number_of_colors = fewest;
#ifdef JCS_EXTENSIONS
  // Unquantized color comes out of the library in the record's own order, blue, green,
  // red, and goes into the rows without a copy; the values are those of RGB output.
  if (!s.Quantize && d.out_color_space == JCS_RGB) d.out_color_space = JCS_EXT_BGR;
#endif
  // Shrink-on-load: the library's own scaling reads fewer pixels, for full-color reads.
  if (!s.Quantize && !w.GrayScaleLoad) {
    ShrinkTarget target = w.Shrink;
    if (target.Upright && s.Metadata) {
      const int orientation = PictureOrientation(*s.Metadata);
      if (orientation >= 5 && orientation <= 8) std::swap(target.Width, target.Height);
    }
    d.scale_num = ShrinkScale(d.image_width, d.image_height, target);
    d.scale_denom = 8;
  }
}

bool JpegOutputSize(const JpegReadSession& s, LONG& rowBytes, DWORD& imageSize) {
  const JDIMENSION width = s.Info.output_width, height = s.Info.output_height;
  if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
  return ImageSizeFor(static_cast<LONG>(width), static_cast<LONG>(height), s.Quantize ? 8 : 24, rowBytes, imageSize);
}

bool JpegOutputSupported(const JpegReadSession& s) {
  if (s.Cmyk) return s.Info.output_components == 4;
  return s.Info.quantize_colors != FALSE || s.Info.output_components == 1 || s.Info.output_components == 3;
}

namespace {

// The color table of an 8-bit picture from a CMYK file: evenly spaced gray levels,
// or the cube's colors (its error diffusion started for the row width).
bool StartCmykColors(JpegReadSession& s) {
  DWORD colors = 0;
  if (s.CmykGray) {
    const int top = s.GrayLevels - 1;
    for (int i = 0; i <= top; ++i) {
      const BYTE v = static_cast<BYTE>((i * 255 + top / 2) / top);
      s.Colors[i] = RGBQUAD{v, v, v, 0};
    }
    for (int v = 0; v < 256; ++v) s.GrayIndex[v] = static_cast<BYTE>((v * top + 127) / 255);
    colors = static_cast<DWORD>(s.GrayLevels);
  } else {
    if (!s.Cube || !s.Cube->Start(static_cast<LONG>(s.Info.output_width))) return false;
    ColorCube::WritePalette(s.Colors);
    colors = ColorCube::Colors;
  }
  for (DWORD i = colors; i < 256; ++i) s.Colors[i] = RGBQUAD{0, 0, 0, 0};
  s.Header.biClrUsed = s.Header.biClrImportant = colors;
  s.NumColors = colors;
  return true;
}

}  // namespace

bool StartJpegOutput(JpegReadSession& s) {
  LONG rowBytes = 0;
  DWORD imageSize = 0;
  if (!JpegOutputSize(s, rowBytes, imageSize)) return false;
  InitDibHeader(s.Header, static_cast<LONG>(s.Info.output_width), static_cast<LONG>(s.Info.output_height),
                s.Quantize ? 8 : 24);
  s.Bits = AllocImageBits(static_cast<std::size_t>(imageSize) + 100);
  if (!s.Bits) return false;
  s.RowStride = rowBytes;
  s.RowPosition = static_cast<LONG>(imageSize) - rowBytes;
  if (s.Cmyk && s.Quantize) return StartCmykColors(s);
  return true;
}

void CopyJpegColorMap(JpegReadSession& s) {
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

namespace {

constexpr int MaxRowsPerCall = 4;

int RowsPerCall(const jpeg_decompress_struct& d) {
  const int rows = d.rec_outbuf_height;
  return rows < 1 ? 1 : rows > MaxRowsPerCall ? MaxRowsPerCall : rows;
}

// Color indexes, or blue-green-red pixels, go straight into the rows of Bits.
void ReadDirectRows(JpegReadSession& s) {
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
void ReadPixelRows(JpegReadSession& s) {
  jpeg_decompress_struct& d = s.Info;
  const JDIMENSION width = d.output_width;
  const bool gray = d.output_components == 1;
  const int perCall = RowsPerCall(d);
  JSAMPARRAY buffer =
      d.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&d), JPOOL_IMAGE,
                          width * static_cast<JDIMENSION>(d.output_components), static_cast<JDIMENSION>(perCall));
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

// Inverted CMYK samples become blue, green, red pixels, gray pixels, or 8-bit
// indexes (gray levels, or the cube's colors through a blue-green-red row).
void ReadCmykRows(JpegReadSession& s) {
  jpeg_decompress_struct& d = s.Info;
  const JDIMENSION width = d.output_width;
  const int perCall = RowsPerCall(d);
  j_common_ptr common = reinterpret_cast<j_common_ptr>(&d);
  JSAMPARRAY buffer = d.mem->alloc_sarray(common, JPOOL_IMAGE, width * 4, static_cast<JDIMENSION>(perCall));
  const bool viaCube = s.Quantize && !s.CmykGray;
  JSAMPARRAY bgrRow = viaCube ? d.mem->alloc_sarray(common, JPOOL_IMAGE, width * 3, 1) : nullptr;
  while (d.output_scanline < d.output_height) {
    const JDIMENSION got = jpeg_read_scanlines(&d, buffer, static_cast<JDIMENSION>(perCall));
    for (JDIMENSION r = 0; r < got; ++r) {
      const JSAMPLE* src = buffer[r];
      BYTE* dst = s.Bits + s.RowPosition;
      BYTE* bgr = viaCube ? bgrRow[0] : dst;
      if (s.CmykGray) {
        for (JDIMENSION x = 0; x < width; ++x, src += 4) {
          const BYTE k = src[3];
          const BYTE g = GrayOf(CmykChannel(src[0], k), CmykChannel(src[1], k), CmykChannel(src[2], k));
          if (s.Quantize) {
            dst[x] = s.GrayIndex[g];
          } else {
            dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = g;
          }
        }
      } else {
        for (JDIMENSION x = 0; x < width; ++x, src += 4, bgr += 3) {
          const BYTE k = src[3];
          bgr[0] = CmykChannel(src[2], k);
          bgr[1] = CmykChannel(src[1], k);
          bgr[2] = CmykChannel(src[0], k);
        }
        if (viaCube) s.Cube->ConvertRow(dst, bgrRow[0]);
      }
      s.RowPosition -= s.RowStride;
    }
  }
  if (viaCube) s.Cube->End();
}

bool DirectRows(const jpeg_decompress_struct& d) {
#ifdef JCS_EXTENSIONS
  if (d.out_color_space == JCS_EXT_BGR) return true;
#endif
  return d.quantize_colors != FALSE;
}

}  // namespace

void StoreJpegRows(JpegReadSession& s) {
  if (s.Cmyk)
    ReadCmykRows(s);
  else if (DirectRows(s.Info))
    ReadDirectRows(s);
  else
    ReadPixelRows(s);
}

void KeepJpegMetadata(JpegReadSession& s) { SaveJpegMetadataMarkers(s.Info); }

void CollectJpegMetadata(JpegReadSession& s) {
  if (s.Metadata) *s.Metadata = JpegMetadataOf(s.Info);
}

Picture TakeJpegPicture(JpegReadSession& s) {
  Picture picture;
  if (s.Metadata) picture.Metadata = std::move(*s.Metadata);
  picture.Header = s.Header;
  std::memcpy(picture.Colors, s.Colors, sizeof picture.Colors);
  picture.NumColors = s.NumColors;
  picture.Bits.reset(s.Bits);
  s.Bits = nullptr;
  return picture;
}
