// Cross-checks with libvips (`vips` from libvips-tools), a second program on the same
// libraries: the WebP, TIFF, AVIF and JPEG XL files our writers write are read by
// libvips to the source's pixels (lossless forms) or to what our reader decodes
// (lossy forms, within the quality's error); the files libvips writes are read by us
// to what the format's own tool decodes them to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "formats/codec.h"
#include "formats/formattable.h"
#include "libcodec_testing.h"
#include "support/fixture.h"
#ifdef PAXIM_HAVE_LIBHEIF
#include "formats/heif/heif.h"
#endif

namespace {

using namespace libcodectest;

// WriteOptions::TiffCompression (formats/tiff/tiff.h, which builds without TIFF leave out).
constexpr int TiffNone = 0, TiffLzw = 1, TiffDeflate = 2;

bool AvifEncoderHere() {
#ifdef PAXIM_HAVE_LIBHEIF
  return AvifWritable();
#else
  return false;
#endif
}

class VipsCrossCheck : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (!ToolPresent("vips")) GTEST_SKIP() << "vips (libvips-tools) missing";
    MakeSource();
  }

  // A 24-bit picture wider and taller than two 64-pixel tiles and of odd size (partial
  // tiles, odd chroma): soft gradients, hard-edged blocks and a little grain.
  void MakeSource() {
    const LONG width = 203, height = 141;
    Picture p;
    InitDibHeader(p.Header, width, height, 24);
    const LONG rowBytes = DibRowBytes(width, 24);
    p.Bits.reset(AllocImageBits(static_cast<std::size_t>(rowBytes) * height));
    std::mt19937 random(11);
    for (LONG y = 0; y < height; ++y) {
      BYTE* row = p.Bits.get() + static_cast<std::size_t>(y) * rowBytes;
      for (LONG x = 0; x < width; ++x) {
        const bool block = (x / 40 + y / 30) % 3 == 0;
        const double wave = 100 * std::sin(x / 9.0) * std::cos(y / 7.0);
        const int grain = static_cast<int>(random() % 9) - 4;
        const int b = static_cast<int>(x * 255 / width) + grain;
        const int g = block ? 30 : static_cast<int>(y * 255 / height) + grain;
        const int r = static_cast<int>(128 + wave) + grain;
        row[3 * x] = static_cast<BYTE>(std::clamp(b, 0, 255));
        row[3 * x + 1] = static_cast<BYTE>(std::clamp(g, 0, 255));
        row[3 * x + 2] = static_cast<BYTE>(std::clamp(r, 0, 255));
      }
    }
    Source24 = RgbOf(p);
    ImageRecord record;
    Install(record, std::move(p));
    SourcePng = TempPath("source.png");
    SilentReport silent;
    ASSERT_EQ(FindFileFormat(FormatPng)->writer(record, WriteOptions{}, SourcePng, silent).Status, CodecStatus::Done);
    ASSERT_EQ(ReadAny(SourcePng), Source24);
  }

  // The source as a record: 24 bits, or 8 bits through the color cube.
  void LoadSource(ImageRecord& record, bool eightBit, Rgb& pixels) {
    SilentReport silent;
    ReadOptions options;
    options.Read8Bit = eightBit;
    ReadResult r = FindFileFormat(FormatPng)->reader(ImageSource::File(SourcePng), options, silent);
    ASSERT_EQ(r.Status, CodecStatus::Done);
    ASSERT_EQ(r.Image.Header.biBitCount, eightBit ? 8 : 24);
    pixels = RgbOf(r.Image);
    Install(record, std::move(r.Image));
  }

  // The file as libvips decodes it, through its PPM saver (without its comment line);
  // empty Width when it fails.
  Rgb VipsDecode(const std::string& file) {
    const std::string ppm = TempPath("vips.ppm");
    std::remove(ppm.c_str());
    if (!RunTool("vips copy '" + file + "' '" + ppm + "[strip]'")) return {};
    return ReadNetpbm(ppm);
  }

  Rgb Source24;
  std::string SourcePng;
};

// A file decoded by the format's own tool: the command line that writes OUT from IN,
// and the decode read back (a PPM, PAM, or a file our readers read).
Rgb ToolDecode(const std::string& command, const std::string& in, const std::string& out) {
  std::remove(out.c_str());
  std::string line = command;
  line.replace(line.find("IN"), 2, "'" + in + "'");
  line.replace(line.find("OUT"), 3, "'" + out + "'");
  if (!RunTool(line)) {
    ADD_FAILURE() << line;
    return {};
  }
  if (out.ends_with(".ppm") || out.ends_with(".pam")) return ReadNetpbm(out);
  return ReadAny(out);
}

struct FormatTool {
  const char* program;  // its name on PATH
  const char* command;  // IN decoded to OUT
  const char* output;   // OUT's extension
};

const FormatTool Dwebp{"dwebp", "dwebp -quiet IN -ppm -o OUT", "ppm"};
const FormatTool Tiff2rgba{"tiff2rgba", "tiff2rgba -c none IN OUT", "tif"};
const FormatTool HeifConvert{"heif-convert", "heif-convert IN OUT", "png"};
const FormatTool Djxl{"djxl", "djxl IN OUT", "png"};

TEST_F(VipsCrossCheck, OurFilesReadInLibvipsAsTheyWereWritten) {
  struct Case {
    const char* name;
    int format;
    const char* extension;
    std::function<void(WriteOptions&)> set;
    bool eightBit;
    double leastPsnr;  // 0: lossless, every pixel equal
  };
  const Case cases[] = {
      {"WebP lossless", FormatWebp, "webp", [](WriteOptions& o) { o.WebpLossless = true; }, false, 0},
      {"WebP lossless, palette", FormatWebp, "webp", [](WriteOptions& o) { o.WebpLossless = true; }, true, 0},
      {"WebP quality 80", FormatWebp, "webp", [](WriteOptions& o) { o.WebpQuality = 80; }, false, 27},
      {"WebP quality 30, effort 6", FormatWebp, "webp",
       [](WriteOptions& o) {
         o.WebpQuality = 30;
         o.WebpEffort = 6;
       },
       false, 22},
      {"TIFF none", FormatTiff, "tif", [](WriteOptions& o) { o.TiffCompression = TiffNone; }, false, 0},
      {"TIFF LZW", FormatTiff, "tif", [](WriteOptions& o) { o.TiffCompression = TiffLzw; }, false, 0},
      {"TIFF Deflate", FormatTiff, "tif", [](WriteOptions& o) { o.TiffCompression = TiffDeflate; }, false, 0},
      {"TIFF none, palette", FormatTiff, "tif", [](WriteOptions& o) { o.TiffCompression = TiffNone; }, true, 0},
      {"TIFF LZW, palette", FormatTiff, "tif", [](WriteOptions& o) { o.TiffCompression = TiffLzw; }, true, 0},
      {"TIFF Deflate, palette", FormatTiff, "tif", [](WriteOptions& o) { o.TiffCompression = TiffDeflate; }, true, 0},
      {"JPEG XL lossless", FormatJxl, "jxl", [](WriteOptions& o) { o.JxlQuality = 100; }, false, 0},
      {"JPEG XL lossless, palette", FormatJxl, "jxl", [](WriteOptions& o) { o.JxlQuality = 100; }, true, 0},
      {"JPEG XL quality 90", FormatJxl, "jxl", [](WriteOptions& o) { o.JxlQuality = 90; }, false, 30},
      {"JPEG XL quality 40", FormatJxl, "jxl", [](WriteOptions& o) { o.JxlQuality = 40; }, false, 24},
      {"AVIF quality 90", FormatAvif, "avif", [](WriteOptions& o) { o.AvifQuality = 90; }, false, 28},
      {"AVIF quality 40", FormatAvif, "avif", [](WriteOptions& o) { o.AvifQuality = 40; }, false, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileFormatEntry* row = FindFileFormat(c.format);
    if (!row || !row->writer) continue;  // left out of this build
    if (c.format == FormatAvif && !AvifEncoderHere()) continue;
    ImageRecord record;
    Rgb source;
    LoadSource(record, c.eightBit, source);
    WriteOptions options;
    c.set(options);
    const std::string file = TempPath(std::string("ours.") + c.extension);
    SilentReport silent;
    ASSERT_EQ(row->writer(record, options, file, silent).Status, CodecStatus::Done);
    const Rgb vips = VipsDecode(file);
    ASSERT_EQ(vips.Width, source.Width) << "libvips did not read the file";
    ASSERT_EQ(vips.Height, source.Height);
    if (c.leastPsnr == 0) {
      EXPECT_EQ(MaxDifference(vips, source), 0);
      continue;
    }
    const double psnr = Psnr(vips, source);
    EXPECT_GE(psnr, c.leastPsnr) << "PSNR " << psnr << " dB";
    // The same library decodes it in both programs: the same pixels.
    EXPECT_EQ(MaxDifference(vips, ReadAny(file)), 0) << "PSNR " << psnr << " dB";
  }
}

TEST_F(VipsCrossCheck, LibvipsFilesReadAsTheFormatsOwnToolsDecodeThem) {
  struct Case {
    const char* saver;  // the libvips save command's options after the file name
    const char* extension;
    int format;
    const FormatTool* tool;
    bool lossless;  // also every pixel of the source
    bool optional;  // a saver this libvips may lack (or whose library lacks an encoder)
  };
  const Case cases[] = {
      {"webpsave --lossless", "webp", FormatWebp, &Dwebp, true, false},
      {"webpsave --Q 80", "webp", FormatWebp, &Dwebp, false, false},
      {"webpsave --Q 40 --effort 6 --smart-subsample", "webp", FormatWebp, &Dwebp, false, false},
      {"tiffsave --compression none", "tif", FormatTiff, &Tiff2rgba, true, false},
      {"tiffsave --compression lzw", "tif", FormatTiff, &Tiff2rgba, true, false},
      {"tiffsave --compression deflate --predictor none", "tif", FormatTiff, &Tiff2rgba, true, false},
      {"tiffsave --compression packbits", "tif", FormatTiff, &Tiff2rgba, true, false},
      {"tiffsave --compression jpeg --Q 85", "tif", FormatTiff, &Tiff2rgba, false, false},
      {"tiffsave --tile --tile-width 64 --tile-height 64 --compression lzw", "tif", FormatTiff, &Tiff2rgba, true,
       false},
      {"tiffsave --tile --compression deflate", "tif", FormatTiff, &Tiff2rgba, true, false},
      {"tiffsave --tile --tile-width 64 --tile-height 64 --pyramid --compression deflate", "tif", FormatTiff,
       &Tiff2rgba, true, false},
      {"tiffsave --bigtiff --compression lzw", "tif", FormatTiff, &Tiff2rgba, true, false},
      {"heifsave --compression av1 --Q 60", "avif", FormatAvif, &HeifConvert, false, true},
      {"heifsave --compression av1 --lossless", "avif", FormatAvif, &HeifConvert, false, true},
      {"jxlsave --lossless", "jxl", FormatJxl, &Djxl, true, true},
      {"jxlsave --distance 1", "jxl", FormatJxl, &Djxl, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saver);
    const FileFormatEntry* row = FindFileFormat(c.format);
    if (!row) continue;  // left out of this build
    std::string saver = c.saver;
    const std::string file = TempPath(std::string("vips.") + c.extension);
    std::remove(file.c_str());
    const std::string verb = saver.substr(0, saver.find(' '));
    const bool wrote = RunTool("vips " + verb + " '" + SourcePng + "' '" + file + "'" + saver.substr(verb.size()));
    if (!wrote && c.optional) continue;
    ASSERT_TRUE(wrote) << "vips " << c.saver;
    SilentReport silent;
    ReadResult r = row->reader(ImageSource::File(file), ReadOptions{}, silent);
    ASSERT_EQ(r.Status, CodecStatus::Done);
    const Rgb ours = RgbOf(r.Image);
    if (c.lossless) {
      EXPECT_EQ(MaxDifference(ours, Source24), 0);
    }
    if (!ToolPresent(c.tool->program)) continue;
    const Rgb tool = ToolDecode(c.tool->command, file, TempPath(std::string("tool.") + c.tool->output));
    ASSERT_EQ(tool.Width, Source24.Width);
    EXPECT_EQ(MaxDifference(ours, tool), 0) << "PSNR against the source " << Psnr(ours, Source24) << " dB";
  }
}

}  // namespace
