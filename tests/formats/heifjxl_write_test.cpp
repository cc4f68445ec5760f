// The AVIF and JPEG XL writers: files read back by the program and by the formats'
// own decoders with the source's pixels (lossless) or within the quality's error
// (lossy, the PSNR in the message); JxlQuality maps to a distance as the format's own
// encoder maps its quality; no AV1 encoder, no file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "formats/codec.h"
#include "formats/formattable.h"
#include "heifjxl_testing.h"
#include "recording_report.h"
#include "support/fixture.h"
#ifdef PAXIM_HAVE_LIBHEIF
#include "formats/heif/heif.h"
#endif
#ifdef PAXIM_HAVE_LIBJXL
#include "formats/jxl/jxl.h"
#endif

namespace {

using codectest::RecordingReport;
using heifjxltest::Fixture;
using heifjxltest::HaveTool;
using heifjxltest::Psnr;

class HeifJxlWrite : public ProgramTest {
 protected:
  // The source picture: the 37 x 23 gradient, as 24 bits or through 256 colors.
  void LoadSource(ImageRecord& record, bool eightBit = false) {
    ReadOptions options;
    options.Read8Bit = eightBit;
    SilentReport report;
    heifjxltest::Install(record, ReadPNG(ImageSource::File(Fixture("src-rgb.png")), options, report));
  }
  // The file decoded by the format's own tool to a PNG, read by the program.
  ReadResult DecodedByTool(const std::string& command, const std::string& file) {
    const std::string png = TempPath("tool.png");
    std::remove(png.c_str());
    const std::string line = command + " '" + file + "' '" + png + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    return heifjxltest::ReadPng(png);
  }
  Picture Source(const ImageRecord& record) {
    Picture p;
    p.Header = record.DibHeader;
    std::copy(record.ColorTable, record.ColorTable + 256, p.Colors);
    p.Bits.reset(AllocImageBits(record.ImageSize));
    std::copy(record.Bits, record.Bits + record.ImageSize, p.Bits.get());
    return p;
  }
  // A lossy quality and the least PSNR its file must read back with.
  struct LossyCase {
    int quality;
    double least;  // dB
  };
  // The gradient written at each case's quality (the options' member named by
  // quality) reads back within its error; where the format's own decoder (tool) is
  // installed, it gives the same pixels as the program's read.
  void ExpectWithinQualitysError(WriterFunction writer, ReaderFunction reader, int WriteOptions::*quality,
                                 const std::string& name, const char* tool, std::initializer_list<LossyCase> cases) {
    ImageRecord record;
    LoadSource(record);
    const Picture source = Source(record);
    for (const LossyCase& c : cases) {
      WriteOptions options;
      options.*quality = c.quality;
      SilentReport report;
      const std::string file = TempPath(name);
      ASSERT_EQ(writer(record, options, file, report).Status, CodecStatus::Done);
      const ReadResult back = reader(ImageSource::File(file), ReadOptions{}, report);
      ASSERT_EQ(back.Status, CodecStatus::Done);
      const double psnr = Psnr(back.Image, source);
      EXPECT_GE(psnr, c.least) << "quality " << c.quality << ": PSNR " << psnr << " dB";
      if (!HaveTool(tool)) continue;
      EXPECT_EQ(heifjxltest::LargestDifference(DecodedByTool(tool, file).Image, back.Image), 0) << c.quality;
    }
  }
};

#ifdef PAXIM_HAVE_LIBJXL

TEST(JxlQualityMap, DistancesAreTheEncodersOwn) {
  struct Case {
    int quality;
    float distance;
  };
  const Case cases[] = {
      {100, 0.0f}, {99, 0.19f}, {90, 1.0f}, {30, 6.4f}, {29, 6.4f + 1.2011244f / 6.25f}, {10, 6.4f + 39.0625f / 6.25f},
      {0, 25.0f}};
  for (const Case& c : cases) EXPECT_NEAR(JxlDistanceOfQuality(c.quality), c.distance, 1e-4) << c.quality;
}

TEST_F(HeifJxlWrite, LosslessJpegXlKeepsEveryPixel) {
  for (const bool eightBit : {false, true}) {
    ImageRecord record;
    LoadSource(record, eightBit);
    WriteOptions options;
    options.JxlQuality = 100;
    RecordingReport report;
    const std::string file = TempPath("lossless.jxl");
    ASSERT_EQ(WriteJXL(record, options, file, report).Status, CodecStatus::Done);
    EXPECT_TRUE(report.Events.empty());
    const Picture source = Source(record);
    SilentReport silent;
    const ReadResult back = ReadJXL(ImageSource::File(file), ReadOptions{}, silent);
    ASSERT_EQ(back.Status, CodecStatus::Done);
    EXPECT_EQ(heifjxltest::LargestDifference(back.Image, source), 0) << eightBit;
    if (!HaveTool("djxl")) continue;
    EXPECT_EQ(heifjxltest::LargestDifference(DecodedByTool("djxl", file).Image, source), 0) << eightBit;
  }
}

TEST_F(HeifJxlWrite, LossyJpegXlIsWithinItsQualitysError) {
  ExpectWithinQualitysError(WriteJXL, ReadJXL, &WriteOptions::JxlQuality, "lossy.jxl", "djxl",
                            {{95, 36}, {75, 30}, {20, 20}});
}

// The program's file at a quality decodes as the format's own encoder's file at that
// quality does: the same distance.
TEST_F(HeifJxlWrite, JxlQualityGivesTheEncodersOwnFileAtThatQuality) {
  if (!HaveTool("cjxl") || !HaveTool("djxl")) GTEST_SKIP() << "cjxl and djxl (libjxl-tools) missing";
  ImageRecord record;
  LoadSource(record);
  // The source's gAMA and cHRM chunks left out: the program writes sRGB, as the PPM says.
  record.Metadata = PictureMetadata{};
  // The encoder's input as a plain PPM file: sRGB, as the program writes.
  const std::string ppm = TempPath("source.ppm");
  {
    std::string bytes = "P6\n" + std::to_string(record.Width) + " " + std::to_string(record.Height) + "\n255\n";
    for (LONG y = record.Height - 1; y >= 0; --y)
      for (LONG x = 0; x < record.Width; ++x)
        for (int k = 2; k >= 0; --k) bytes += static_cast<char>(record.Bits[y * record.RowBytes + x * 3 + k]);
    WriteFileBytes(ppm, std::vector<BYTE>(bytes.begin(), bytes.end()));
  }
  for (const int quality : {90, 50, 20}) {
    WriteOptions options;
    options.JxlQuality = quality;
    SilentReport report;
    const std::string ours = TempPath("ours.jxl");
    ASSERT_EQ(WriteJXL(record, options, ours, report).Status, CodecStatus::Done);
    const std::string theirs = TempPath("theirs.jxl");
    const std::string line = "cjxl -q " + std::to_string(quality) + " '" + ppm + "' '" + theirs + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
    const ReadResult a = DecodedByTool("djxl", ours);
    const ReadResult b = DecodedByTool("djxl", theirs);
    EXPECT_EQ(heifjxltest::LargestDifference(a.Image, b.Image), 0) << "quality " << quality;
  }
}

#endif

#ifdef PAXIM_HAVE_LIBHEIF

TEST_F(HeifJxlWrite, AvifIsWithinItsQualitysErrorAndReadsBackInTheFormatsOwnDecoder) {
  if (!AvifWritable()) GTEST_SKIP() << "no AV1 encoder";
  ExpectWithinQualitysError(WriteAVIF, ReadAVIF, &WriteOptions::AvifQuality, "out.avif", "heif-convert",
                            {{90, 34}, {60, 28}, {10, 16}});
}

TEST_F(HeifJxlWrite, EightBitPicturesAreWrittenThroughTheirColors) {
  if (!AvifWritable()) GTEST_SKIP() << "no AV1 encoder";
  ImageRecord record;
  LoadSource(record, true);
  WriteOptions options;
  options.AvifQuality = 90;
  SilentReport report;
  const std::string file = TempPath("eight.avif");
  ASSERT_EQ(WriteAVIF(record, options, file, report).Status, CodecStatus::Done);
  const ReadResult back = ReadAVIF(ImageSource::File(file), ReadOptions{}, report);
  ASSERT_EQ(back.Status, CodecStatus::Done);
  // The cube's dithering is fine detail that 4:2:0 chroma smooths; pixels written
  // as their indexes instead of their colors would be far below this.
  const double psnr = Psnr(back.Image, Source(record));
  EXPECT_GE(psnr, 20) << "PSNR " << psnr << " dB";
}

#endif

}  // namespace
