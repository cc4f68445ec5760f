// CMYK and YCCK JPEG files (Adobe's, from print work) read as RGB pictures, against
// what Pillow decodes from the same files; gray and 8-bit loading of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "formats/jpeg/jpeg.h"
#include "formats/jpeg/jpegglue.h"
#include "formats/quantizer/colorcube.h"
#include "gif_support.h"
#include "recording_report.h"
#include "support/fixture.h"

namespace {

using Bytes = std::vector<BYTE>;
using codectest::RecordingReport;

// Writes a CMYK picture (inverted samples, as Adobe's files hold them) of
// width x height at quality 100 without subsampling, stored as CMYK or YCCK, with or
// without the Adobe marker.
bool WriteCmykJpeg(const std::string& path, int width, int height, bool ycck, bool adobe) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, ycck ? JCS_YCCK : JCS_CMYK);
  jpeg_set_quality(&c, 100, 1);
  for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  c.write_Adobe_marker = adobe ? 1 : 0;
  jpeg_start_compress(&c, 1);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      JSAMPLE* p = &row[static_cast<std::size_t>(x) * 4];
      p[0] = static_cast<JSAMPLE>(x * 255 / (width - 1));
      p[1] = static_cast<JSAMPLE>(y * 255 / (height - 1));
      p[2] = static_cast<JSAMPLE>((x + y) * 127 / (width + height - 2) + 64);
      p[3] = static_cast<JSAMPLE>(255 - (x * y) % 256);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(f) == 0;
}

// Pillow's RGB (mode "RGB") or gray (mode "L", from its RGB) of a file, top row
// first; empty when Pillow is missing.
Bytes PillowPixels(const std::string& path, const char* mode) {
  if (giftest::PillowPython().empty()) return {};
  const std::string command =
      giftest::PillowPython() +
      " -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
      "im = im.convert(\"RGB\"); im = im if sys.argv[2] == \"RGB\" else im.convert(sys.argv[2]); "
      "sys.stdout.buffer.write(im.tobytes())' '" +
      path + "' " + mode + " 2>/dev/null";
  Bytes out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    BYTE buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.insert(out.end(), buffer, buffer + n);
    ::pclose(p);
  }
  return out;
}

// A picture's pixels top row first: R, G, B per pixel (through the table for 8 bits),
// or its gray (blue) values when gray.
Bytes PicturePixels(const Picture& p, bool gray) {
  const LONG w = p.Header.biWidth, h = p.Header.biHeight;
  const int bits = p.Header.biBitCount;
  const std::size_t rowBytes = static_cast<std::size_t>((w * bits + 31) / 32 * 4);
  Bytes out;
  for (LONG y = h - 1; y >= 0; --y) {
    const BYTE* row = p.Bits.get() + static_cast<std::size_t>(y) * rowBytes;
    for (LONG x = 0; x < w; ++x) {
      BYTE b, g, r;
      if (bits == 8) {
        const RGBQUAD& q = p.Colors[row[x]];
        b = q.rgbBlue, g = q.rgbGreen, r = q.rgbRed;
      } else {
        b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
      }
      if (gray) {
        EXPECT_TRUE(r == g && g == b);
        out.push_back(b);
      } else {
        out.insert(out.end(), {r, g, b});
      }
    }
  }
  return out;
}

int LargestDifference(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size()) return 256;
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

class JpegCmykTest : public ProgramTest {
 protected:
  struct FileCase {
    std::string what;
    std::string path;
  };
  std::vector<FileCase> Files() {
    std::vector<FileCase> files = {{"CMYK with the Adobe marker", TempPath("cmyk.jpg")},
                                   {"CMYK without it", TempPath("plain.jpg")},
                                   {"YCCK", TempPath("ycck.jpg")}};
    EXPECT_TRUE(WriteCmykJpeg(files[0].path, 48, 40, false, true));
    EXPECT_TRUE(WriteCmykJpeg(files[1].path, 48, 40, false, false));
    EXPECT_TRUE(WriteCmykJpeg(files[2].path, 48, 40, true, true));
    const std::string corpus = CorpusPath("pillow/jpeg/pil_sample_cmyk.jpg");
    if (!corpus.empty()) files.push_back({"the corpus' CMYK sample", corpus});
    return files;
  }
  ReadResult Read(const std::string& path, const ReadOptions& options) {
    Report = {};
    return ReadJPEG(ImageSource::File(path), options, Report);
  }
  RecordingReport Report;
};

// Red, green and blue are each the inverted ink times the inverted black over 255,
// rounded, as Pillow gives them; gray loading gives Pillow's gray of those colors.
TEST_F(JpegCmykTest, TrueColorAndGrayAreAsPillowDecodesThem) {
  if (giftest::PillowPython().empty()) GTEST_SKIP() << "no Pillow";
  for (const FileCase& f : Files()) {
    SCOPED_TRACE(f.what);
    ReadResult color = Read(f.path, {});
    ASSERT_EQ(color.Status, CodecStatus::Done) << (Report.Events.empty() ? "" : Report.Events.back());
    EXPECT_EQ(Report.Events, std::vector<std::string>{"recognized"});
    EXPECT_EQ(color.Image.Header.biBitCount, 24);
    EXPECT_EQ(color.Image.NumColors, 0u);
    EXPECT_EQ(LargestDifference(PicturePixels(color.Image, false), PillowPixels(f.path, "RGB")), 0);

    ReadOptions grayOptions;
    grayOptions.GrayScaleLoad = true;
    ReadResult gray = Read(f.path, grayOptions);
    ASSERT_EQ(gray.Status, CodecStatus::Done);
    EXPECT_EQ(gray.Image.Header.biBitCount, 24);
    EXPECT_EQ(LargestDifference(PicturePixels(gray.Image, true), PillowPixels(f.path, "L")), 0);
  }
}

// "8-bit Bitmap" gives NColorsQuant gray levels for gray loading, and the color cube
// for color: each pixel near Pillow's color, on average very near.
TEST_F(JpegCmykTest, EightBitLoadsGiveGrayLevelsOrTheCube) {
  if (giftest::PillowPython().empty()) GTEST_SKIP() << "no Pillow";
  RGBQUAD cube[256]{};
  ColorCube::WritePalette(cube);
  for (const FileCase& f : Files()) {
    SCOPED_TRACE(f.what);
    ReadOptions options;
    options.Read8Bit = true;
    options.GrayScaleLoad = true;
    options.NColorsQuant = 16;
    ReadResult gray = Read(f.path, options);
    ASSERT_EQ(gray.Status, CodecStatus::Done);
    EXPECT_EQ(gray.Image.Header.biBitCount, 8);
    ASSERT_EQ(gray.Image.NumColors, 16u);
    EXPECT_EQ(gray.Image.Header.biClrUsed, 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(gray.Image.Colors[i].rgbRed, i * 17) << i;
    // Each pixel is the level nearest Pillow's gray.
    EXPECT_LE(LargestDifference(PicturePixels(gray.Image, true), PillowPixels(f.path, "L")), 9);

    options.GrayScaleLoad = false;
    ReadResult color = Read(f.path, options);
    ASSERT_EQ(color.Status, CodecStatus::Done);
    EXPECT_EQ(color.Image.Header.biBitCount, 8);
    EXPECT_EQ(color.Image.NumColors, 256u);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(color.Image.Colors[i].rgbGreen, cube[i].rgbGreen) << i;
    const Bytes ours = PicturePixels(color.Image, false), theirs = PillowPixels(f.path, "RGB");
    ASSERT_EQ(ours.size(), theirs.size());
    for (int channel = 0; channel < 3; ++channel) {
      double sum = 0;
      for (std::size_t i = channel; i < ours.size(); i += 3) sum += ours[i] - theirs[i];
      EXPECT_LT(std::abs(sum / static_cast<double>(ours.size() / 3)), 4.0) << "channel " << channel;
    }
  }
}

}  // namespace
