// The TIFF reader and writer, called directly: files made by tiffcp, tiff2rgba and
// ImageMagick in every layout and compression read to their sources (or to what
// libtiff's own tool decodes them to), damaged and cut files, the size limit, cancel,
// and written files read back by libtiff's tools.
#ifdef PAXIM_WITH_TIFF
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/formattable.h"
#include "formats/tiff/tiff.h"
#include "libcodec_testing.h"
#include "recording_report.h"
#include "support/fixture.h"

namespace {

using codectest::AbandonAtReport;
using codectest::RecordingReport;
using namespace libcodectest;

// Runs the TIFF reader and writer without a window: fixture files or byte vectors go in, and a
// status, a picture and the events collected by a report come out. The report is also the way to
// steer a run, since it answers the reader's questions and its progress hook can abandon the work.
// Pictures are compared as RGB, exactly where the path is lossless and by a tolerance or PSNR
// where it is not. Write tests first read a PNG and install it as the record that the writer
// takes.
std::string Fixture(const std::string& name) { return ProjectRoot() + "/tests/formats/tiffref/" + name; }
std::string Source(const std::string& name) { return ProjectRoot() + "/tests/formats/webpref/" + name; }

// The name given here, not a real file, is what the error messages quote; RefusalsSayWhy relies on
// it. The source is given a pointer into the vector, which therefore has to outlive the call.
ReadResult ReadBytes(const std::vector<BYTE>& bytes, RecordingReport& report) {
  return ReadTIFF(ImageSource::Memory(bytes.data(), bytes.size(), "cut.tif"), ReadOptions{}, report);
}

class TiffCodecTest : public ProgramTest {};

TEST_F(TiffCodecTest, EveryLayoutReadsToItsReference) {
  struct Case {
    const char* file;
    std::string reference;
    int bits;           // of the picture read
    int tolerance = 0;  // gray from 16 bits against ImageMagick's own 8-bit gray
  };
  // Rows without a fourth value get tolerance 0, an exact match. JPEG loses detail and CMYK has to
  // be converted, so those two are held to a decoded TIFF instead of the source PNG.
  const Case cases[] = {
      {"rgb_none.tif", Source("src_rgb.png"), 24},
      {"rgb_lzw.tif", Source("src_rgb.png"), 24},
      {"rgb_deflate_predictor.tif", Source("src_rgb.png"), 24},
      {"rgb_packbits.tif", Source("src_rgb.png"), 24},
      {"rgb_tiled.tif", Source("src_rgb.png"), 24},
      {"rgb_planes.tif", Source("src_rgb.png"), 24},
      {"rgb_bigtiff.tif", Source("src_rgb.png"), 24},
      {"rgb_bigendian.tif", Source("src_rgb.png"), 24},
      {"rgb16.tif", Source("src_rgb.png"), 24},
      {"rgba.tif", Source("src_rgba.png"), 24},
      {"multipage.tif", Source("src_rgb.png"), 24},
      {"gray8.tif", Fixture("gray8.png"), 8},
      {"gray16.tif", Fixture("gray8.png"), 8, 1},
      {"bilevel_g4.tif", Fixture("bilevel_none.tif"), 8},
      {"bilevel_g3.tif", Fixture("bilevel_none.tif"), 8},
      {"cmyk.tif", Fixture("cmyk.rgba.tif"), 24},
      {"rgb_jpeg.tif", Fixture("rgb_jpeg.rgba.tif"), 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Rgb expected = ReadAny(c.reference);
    // Stops here if the reference itself did not load, so that the comparison below is not made
    // against an empty picture.
    ASSERT_EQ(expected.Width, 40);
    RecordingReport report;
    ReadResult r = ReadTIFF(ImageSource::File(Fixture(c.file)), ReadOptions{}, report);
    ASSERT_EQ(r.Status, CodecStatus::Done);
    // The exact list also proves that the reader asked nothing and reported no error.
    EXPECT_EQ(report.Events, std::vector<std::string>{"recognized"});
    EXPECT_EQ(r.Image.Header.biBitCount, c.bits);
    EXPECT_LE(MaxDifference(RgbOf(r.Image), expected), c.tolerance);
  }
}

TEST_F(TiffCodecTest, PaletteFilesKeepTheirIndexesAndColors) {
  for (const char* file : {"palette8.tif", "palette4.tif"}) {
    SCOPED_TRACE(file);
    RecordingReport report;
    ReadResult r = ReadTIFF(ImageSource::File(Fixture(file)), ReadOptions{}, report);
    ASSERT_EQ(r.Status, CodecStatus::Done);
    EXPECT_EQ(r.Image.Header.biBitCount, 8);
    // The picture has 8-bit indexes in both cases, but the table keeps the file's own size: 4 bits
    // give 16 colors, 8 bits give 256. Wrapping the name in std::string compares the text rather
    // than two pointers.
    EXPECT_EQ(r.Image.NumColors, std::string(file) == "palette4.tif" ? 16u : 256u);
    // ImageMagick reduced the source's colors: near it, and the bilevel file is two.
    EXPECT_GT(Psnr(RgbOf(r.Image), ReadAny(Source("src_b.png"))), 20);
  }
  RecordingReport report;
  ReadResult bilevel = ReadTIFF(ImageSource::File(Fixture("bilevel_g4.tif")), ReadOptions{}, report);
  ASSERT_EQ(bilevel.Status, CodecStatus::Done);
  EXPECT_EQ(bilevel.Image.NumColors, 2u);
  // Min-is-white: index 0 is white.
  EXPECT_EQ(bilevel.Image.Colors[0].rgbRed, 255);
  // With index 0 white, index 1 has to be black; a table in the usual black-first order would fail
  // both checks.
  EXPECT_EQ(bilevel.Image.Colors[1].rgbRed, 0);
}

TEST_F(TiffCodecTest, EightBitReadReducesTrueColorOnly) {
  ReadOptions options;
  // Asks for an 8-bit picture from a 24-bit file.
  options.Read8Bit = true;
  SilentReport silent;
  ReadResult rgb = ReadTIFF(ImageSource::File(Fixture("rgb_lzw.tif")), options, silent);
  ASSERT_EQ(rgb.Status, CodecStatus::Done);
  EXPECT_EQ(rgb.Image.Header.biBitCount, 8);
  EXPECT_EQ(rgb.Image.NumColors, 256u);
  // Reduction to 256 colors changes pixels, so equality cannot be asked for. For 8-bit samples 25
  // dB is a root mean square error of about 14 levels.
  EXPECT_GT(Psnr(RgbOf(rgb.Image), ReadAny(Source("src_rgb.png"))), 25);
}

TEST_F(TiffCodecTest, ACutFileAsksWithTheLibrarysWords) {
  std::vector<BYTE> bytes = ReadFileBytes(Fixture("rgb_lzw.tif"));
  // The strips come before the directory that ImageMagick writes last: cut the
  // strip data short in place instead, so that the directory stays readable.
  ASSERT_GT(bytes.size(), 2000u);
  // Overwrites the 1400 bytes from 400 to 1799; the size check above keeps that range inside the
  // file. The header at the start is untouched as well, so the file is still recognized and the
  // damage appears only while decoding.
  std::fill(bytes.begin() + 400, bytes.begin() + 1800, BYTE{0xFF});
  // With no answers queued the question counts as refused, which ends the read as Cancelled rather
  // than Failed.
  RecordingReport no;
  EXPECT_EQ(ReadBytes(bytes, no).Status, CodecStatus::Cancelled);
  ASSERT_EQ(no.Events.size(), 2u);
  EXPECT_EQ(no.Events[0], "recognized");
  // The library's own words stand between this start and the closing question; they are left
  // unchecked and printed if the test fails.
  EXPECT_TRUE(no.Events[1].starts_with("ask: Damaged TIFF image: ")) << no.Events[1];
  EXPECT_TRUE(no.Events[1].ends_with(ContinueQuestion)) << no.Events[1];
  RecordingReport yes;
  // The same bytes with a yes: the read goes on and delivers a picture despite the damage.
  yes.Answers = {true};
  ReadResult r = ReadBytes(bytes, yes);
  ASSERT_EQ(r.Status, CodecStatus::Done);
  const Rgb got = RgbOf(r.Image);
  // 120 bytes are the last 40 pixels, one full row, expected to be white.
  EXPECT_EQ(std::vector<BYTE>(got.Pixels.end() - 120, got.Pixels.end()), std::vector<BYTE>(120, 255));
}

TEST_F(TiffCodecTest, RefusalsSayWhy) {
  const std::vector<BYTE> good = ReadFileBytes(Fixture("rgb_none.tif"));
  // Eight bytes are just the classic TIFF header: byte order, version and the offset of the first
  // directory.
  std::vector<BYTE> noDirectory(good.begin(), good.begin() + 8);
  // In either byte order the offset is now at least 240 in a file of 8 bytes. The signature stays
  // valid, so this case gets past the "not a TIFF file" refusal and fails at the directory.
  noDirectory[4] = 0xF0;  // the first directory's offset, past the end
  const std::vector<BYTE> png = ReadFileBytes(Source("src_rgb.png"));
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    std::string start;  // of the one error
  };
  const Case cases[] = {
      {"a PNG", png, "error: 'cut.tif' is not a TIFF file"},
      {"empty", {}, "error: 'cut.tif' is not a TIFF file"},
      {"no directory", noDirectory, "error: Invalid or unsupported TIFF file: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingReport report;
    EXPECT_EQ(ReadBytes(c.bytes, report).Status, CodecStatus::Failed);
    // A single event means that a refused file was not announced as recognized first.
    ASSERT_EQ(report.Events.size(), 1u);
    EXPECT_TRUE(report.Events[0].starts_with(c.start)) << report.Events[0];
  }
}

TEST_F(TiffCodecTest, ThePictureSizeLimitComesBeforeRecognition) {
  // The fixture has 40 x 30 = 1200 pixels, just above this limit. The limit outlives the call, so
  // it has to be put back.
  SetMaxImagePixels(1000);
  RecordingReport report;
  EXPECT_EQ(ReadTIFF(ImageSource::File(Fixture("rgb_tiled.tif")), ReadOptions{}, report).Status, CodecStatus::Failed);
  // Restored before the last check; the check above is an EXPECT, which does not leave the test,
  // so this line is reached even when it fails.
  SetMaxImagePixels(DefaultMaxImagePixels);
  EXPECT_EQ(report.Events, std::vector<std::string>{"error: Image too large: 40 x 30 pixels (limit 1000)."});
}

TEST_F(TiffCodecTest, ACancelEndsTheRead) {
  RecordingReport report;
  // The cancel comes from the progress hook, not from an answer to a question.
  report.OnProgress = AbandonAtReport(1);
  EXPECT_EQ(ReadTIFF(ImageSource::File(Fixture("cmyk.tif")), ReadOptions{}, report).Status, CodecStatus::Cancelled);
}

TEST_F(TiffCodecTest, ContentChoosesTheReader) {
  for (const char* file : {"rgb_none.tif", "rgb_bigendian.tif", "rgb_bigtiff.tif"}) {
    const std::vector<BYTE> b = ReadFileBytes(Fixture(file));
    // FormatJpeg is passed as a wrong suggestion that the content must override. BigTIFF needs its
    // own case because its version number is 43 instead of 42.
    EXPECT_EQ(FormatToRead(b.data(), b.size(), FormatJpeg), FormatTiff) << file;
  }
  // The extension is accepted with and without its dot, in the long and the short spelling.
  EXPECT_EQ(FormatFromExtension(".tiff"), FormatTiff);
  EXPECT_EQ(FormatFromExtension("tif"), FormatTiff);
}

TEST_F(TiffCodecTest, WrittenFilesComeBackExactlyThroughLibtiffsToolsAndTheReader) {
  for (const bool eightBit : {false, true}) {
    SilentReport silent;
    ReadOptions options;
    options.Read8Bit = eightBit;
    // In the 8-bit pass the PNG reader reduces the colors, so the expected pixels are the reduced
    // ones, not those of the PNG.
    ReadResult source = FindFileFormat(FormatPng)->reader(ImageSource::File(Source("src_b.png")), options, silent);
    ASSERT_EQ(source.Status, CodecStatus::Done);
    // Has to come before the move below, which gives the picture away to the record.
    const Rgb expected = RgbOf(source.Image);
    ImageRecord record;
    Install(record, std::move(source.Image));
    // All three compressions are lossless, so equality is required. The same record serves the
    // three writes, so a writer that altered it would fail the next round.
    for (const int compression : {TiffCompressionNone, TiffCompressionLzw, TiffCompressionDeflate}) {
      SCOPED_TRACE(std::string(eightBit ? "8-bit " : "24-bit ") + std::to_string(compression));
      WriteOptions write;
      write.TiffCompression = compression;
      const std::string path = TempPath("out.tif");
      RecordingReport report;
      ASSERT_EQ(WriteTIFF(record, write, path, report).Status, CodecStatus::Done);
      EXPECT_TRUE(report.Events.empty());
      // Progress is reported even though a successful write raises no event.
      EXPECT_FALSE(report.Steps.empty());
      ReadResult back = ReadTIFF(ImageSource::File(path), ReadOptions{}, silent);
      ASSERT_EQ(back.Status, CodecStatus::Done);
      // An 8-bit record has to come back with a palette, not expanded to 24 bits.
      EXPECT_EQ(back.Image.Header.biBitCount, eightBit ? 8 : 24);
      EXPECT_EQ(RgbOf(back.Image), expected);
      if (!ToolPresent("tiff2rgba")) continue;
      // libtiff's own decode, uncompressed: the same pixels.
      ASSERT_TRUE(RunTool("tiff2rgba -c none '" + path + "' '" + TempPath("rgba.tif") + "'"));
      EXPECT_EQ(ReadAny(TempPath("rgba.tif")), expected);
    }
  }
}

TEST_F(TiffCodecTest, ACancelledWriteLeavesTheEarlierFile) {
  SilentReport silent;
  ReadResult source = FindFileFormat(FormatPng)->reader(ImageSource::File(Source("src_b.png")), ReadOptions{}, silent);
  ASSERT_EQ(source.Status, CodecStatus::Done);
  ImageRecord record;
  Install(record, std::move(source.Image));
  const std::string path = TempPath("kept.tif");
  WriteFileBytes(path, {'o', 'l', 'd'});
  RecordingReport report;
  // Abandons the write from a later progress report than the read test does, once work is under
  // way.
  report.OnProgress = AbandonAtReport(3);
  EXPECT_EQ(WriteTIFF(record, WriteOptions{}, path, report).Status, CodecStatus::Cancelled);
  // The old three bytes survive only if the new data does not touch this path before the write is
  // complete.
  EXPECT_EQ(ReadFileBytes(path), (std::vector<BYTE>{'o', 'l', 'd'}));
}

}  // namespace
#endif
