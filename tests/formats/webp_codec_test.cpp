// The WebP reader and writer, called directly: files made by libwebp's own tools
// and ImageMagick read to what the tools decode them to, damaged and cut files, the
// size limit, cancel, and written files read back by dwebp.
#ifdef PAXIM_WITH_WEBP
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formats/formattable.h"
#include "formats/webp/webp.h"
#include "libcodec_testing.h"
#include "recording_report.h"
#include "support/fixture.h"

namespace {

using codectest::AbandonAtReport;
using codectest::RecordingReport;
using namespace libcodectest;

std::string Fixture(const std::string& name) { return ProjectRoot() + "/tests/formats/webpref/" + name; }

// The source is always named cut.webp, which is the name the refusal messages expected in
// RefusalsSayWhy quote, so the two must change together.
ReadResult ReadBytes(const std::vector<BYTE>& bytes, RecordingReport& report, bool read8Bit = false) {
  ReadOptions options;
  options.Read8Bit = read8Bit;
  return ReadWEBP(ImageSource::Memory(bytes.data(), bytes.size(), "cut.webp"), options, report);
}

class WebpCodecTest : public ProgramTest {};

TEST_F(WebpCodecTest, FilesReadAsTheirToolsDecodeThem) {
  struct Case {
    const char* file;
    const char* reference;  // a source picture (lossless files) or dwebp's decode
  };
  // The file animated.webp goes through the same still reader as the others and must give one
  // picture, equal to src_rgb.png.
  const Case cases[] = {
      {"lossless.webp", "src_rgb.png"},        {"lossy.webp", "lossy.ppm"},
      {"alpha_lossless.webp", "src_rgba.png"}, {"alpha_lossy.webp", "alpha_lossy.pam"},
      {"magick_lossless.webp", "src_b.png"},   {"animated.webp", "src_rgb.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string ref = c.reference;
    // The reference's extension picks its reader: a .png goes through ReadAny, while the .ppm and
    // .pam files made by dwebp go through ReadNetpbm.
    const Rgb expected = ref.ends_with(".png") ? ReadAny(Fixture(ref)) : ReadNetpbm(Fixture(ref));
    ASSERT_EQ(expected.Width, 40);
    RecordingReport report;
    ReadResult r = ReadWEBP(ImageSource::File(Fixture(c.file)), ReadOptions{}, report);
    ASSERT_EQ(r.Status, CodecStatus::Done);
    // A sound file gives exactly this one event, so a question or an error on the way fails the
    // test even when the pixels are right.
    EXPECT_EQ(report.Events, std::vector<std::string>{"recognized"});
    EXPECT_EQ(r.Image.Header.biBitCount, 24);
    // No difference is allowed for the lossy files either: the reader must give the same bytes as
    // dwebp, not merely a similar picture. The files with alpha come out as 24 bits too.
    EXPECT_EQ(MaxDifference(RgbOf(r.Image), expected), 0);
  }
}

TEST_F(WebpCodecTest, EightBitReadGoesThroughTheColorCube) {
  RecordingReport report;
  ReadOptions options;
  options.Read8Bit = true;
  ReadResult r = ReadWEBP(ImageSource::File(Fixture("lossless.webp")), options, report);
  ASSERT_EQ(r.Status, CodecStatus::Done);
  EXPECT_EQ(r.Image.Header.biBitCount, 8);
  EXPECT_EQ(r.Image.NumColors, 256u);
  // Dithered through the cube: close to the picture, not equal.
  EXPECT_GT(Psnr(RgbOf(r.Image), ReadAny(Fixture("src_rgb.png"))), 25);
}

TEST_F(WebpCodecTest, ACutFileAsksAndKeepsItsRowsOnYes) {
  std::vector<BYTE> bytes = ReadFileBytes(Fixture("magick_lossless.webp"));
  // Two thirds of the file keep the header whole, so the file is still recognized and the data
  // runs out among the pixels.
  bytes.resize(bytes.size() * 2 / 3);
  const std::string question = std::string("ask: Premature end of WebP image") + ContinueQuestion;
  {
    // With no answers prepared the question is not accepted, and the read ends as Cancelled rather
    // than Failed. The exact event list also shows that no error message follows the question.
    RecordingReport report;
    EXPECT_EQ(ReadBytes(bytes, report).Status, CodecStatus::Cancelled);
    EXPECT_EQ(report.Events, (std::vector<std::string>{"recognized", question}));
  }
  RecordingReport report;
  report.Answers = {true};
  ReadResult r = ReadBytes(bytes, report);
  ASSERT_EQ(r.Status, CodecStatus::Done);
  // The 120 bytes compared below are one row, 40 pixels of 3 bytes, at the end of the picture.
  const Rgb got = RgbOf(r.Image);
  const Rgb whole = ReadAny(Fixture("src_b.png"));
  // The bottom row was not in the file: white.
  EXPECT_EQ(std::vector<BYTE>(got.Pixels.end() - 120, got.Pixels.end()), std::vector<BYTE>(120, 255));
  // The white row alone would prove little if the source ended in white; this shows that the cut
  // changed the picture.
  EXPECT_NE(got, whole);
}

TEST_F(WebpCodecTest, RefusalsSayWhy) {
  const std::vector<BYTE> good = ReadFileBytes(Fixture("lossy.webp"));
  // The cases below need the length: one keeps the first 20 bytes, and another damages everything
  // from byte 40 on, which leaves at least 21 damaged bytes.
  ASSERT_GT(good.size(), 60u);
  std::vector<BYTE> damagedHeader = good;
  // Bytes 0 to 11, the RIFF header with its WEBP mark, stay as they are. The damage covers the 18
  // bytes from 12 to 29, where the first chunk starts, so the signature alone must not be enough
  // for the reader.
  std::fill(damagedHeader.begin() + 12, damagedHeader.begin() + 30, BYTE{0x55});
  std::vector<BYTE> damagedData = good;
  // The first 40 bytes are kept so that the file is still recognized and the failure comes from
  // the compressed data.
  for (std::size_t i = 40; i < damagedData.size(); ++i) damagedData[i] ^= 0xA5;
  const std::vector<BYTE> png = ReadFileBytes(Fixture("src_rgb.png"));
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    std::vector<std::string> events;
  };
  // The cut after 20 bytes leaves the 12-byte RIFF header and the 8-byte header of the first
  // chunk. That is enough to pass as WebP but has no picture data, hence a different message from
  // the other three cases.
  const Case cases[] = {
      {"damaged header", damagedHeader, {"error: 'cut.webp' is not a WebP file"}},
      {"a PNG", png, {"error: 'cut.webp' is not a WebP file"}},
      {"empty", {}, {"error: 'cut.webp' is not a WebP file"}},
      {"cut in the header",
       std::vector<BYTE>(good.begin(), good.begin() + 20),
       {"error: Damaged WebP file: the data ends too soon"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingReport report;
    EXPECT_EQ(ReadBytes(c.bytes, report).Status, CodecStatus::Failed);
    EXPECT_EQ(report.Events, c.events);
  }
  // Damaged compressed data fails or asks; it never gives a picture silently.
  RecordingReport report;
  // The result may be Failed or Cancelled, depending on whether the decoder reports an error or
  // asks about the missing rest. Either way something must follow the recognition, hence at least
  // two events.
  const ReadResult r = ReadBytes(damagedData, report);
  EXPECT_NE(r.Status, CodecStatus::Done);
  ASSERT_GE(report.Events.size(), 2u);
  EXPECT_EQ(report.Events[0], "recognized");
}

TEST_F(WebpCodecTest, ThePictureSizeLimitComesBeforeRecognition) {
  // The fixture has 40 x 30 = 1200 pixels, just over this limit.
  SetMaxImagePixels(1000);
  RecordingReport report;
  EXPECT_EQ(ReadWEBP(ImageSource::File(Fixture("lossless.webp")), ReadOptions{}, report).Status, CodecStatus::Failed);
  // The limit outlasts this read, so it is set back before the test ends. The check above is an
  // EXPECT, which does not return on failure, so this line is still reached.
  SetMaxImagePixels(DefaultMaxImagePixels);
  EXPECT_EQ(report.Events, std::vector<std::string>{"error: Image too large: 40 x 30 pixels (limit 1000)."});
}

TEST_F(WebpCodecTest, ContentChoosesTheReader) {
  // The hint names the wrong format in both of the first two calls, and the content must win over
  // it. The 12-byte signature is what the 10-byte call further down cuts short.
  const std::vector<BYTE> webp = ReadFileBytes(Fixture("lossy.webp"));
  EXPECT_EQ(FormatToRead(webp.data(), webp.size(), FormatPng), FormatWebp);
  const std::vector<BYTE> png = ReadFileBytes(Fixture("src_rgb.png"));
  EXPECT_EQ(FormatToRead(png.data(), png.size(), FormatWebp), FormatPng);
  // A file cut inside the signature is the hint's to refuse.
  EXPECT_EQ(FormatToRead(webp.data(), 10, FormatWebp), FormatWebp);
  EXPECT_EQ(FormatFromExtension("WEBP"), FormatWebp);
}

// The source pictures come from PNG files, so what the writer is given does not depend on the WebP
// reader that later checks its output.
class WebpWriteTest : public ProgramTest {
 protected:
  // The record of a read picture.
  void Load(ImageRecord& record, const std::string& file, bool read8Bit = false) {
    SilentReport silent;
    ReadOptions options;
    options.Read8Bit = read8Bit;
    const FileFormatEntry* row = FindFileFormat(FormatPng);
    ReadResult r = row->reader(ImageSource::File(Fixture(file)), options, silent);
    ASSERT_EQ(r.Status, CodecStatus::Done);
    Install(record, std::move(r.Image));
  }
};

TEST_F(WebpWriteTest, LosslessFilesComeBackExactlyThroughDwebpAndTheReader) {
  for (const bool eightBit : {false, true}) {
    SCOPED_TRACE(eightBit ? "8-bit" : "24-bit");
    ImageRecord record;
    Load(record, "src_b.png", eightBit);
    WriteOptions options;
    options.WebpLossless = true;
    const std::string path = TempPath("out.webp");
    RecordingReport report;
    ASSERT_EQ(WriteWEBP(record, options, path, report).Status, CodecStatus::Done);
    // Progress is recorded in Steps and not in Events, so a clean save has steps but no events.
    EXPECT_TRUE(report.Events.empty());
    ASSERT_FALSE(report.Steps.empty());
    // RgbOf takes a Picture, so the record is copied into one. The whole color table is copied
    // whatever the number of colors, and 8-bit indexes are then compared by the colors they stand
    // for.
    Picture p;
    InitDibHeader(p.Header, record.Width, record.Height, static_cast<WORD>(record.Is8Bit ? 8 : 24));
    p.Bits.reset(AllocImageBits(record.ImageSize));
    std::memcpy(p.Bits.get(), record.Bits, record.ImageSize);
    std::memcpy(p.Colors, record.ColorTable, sizeof p.Colors);
    const Rgb source = RgbOf(p);
    EXPECT_EQ(ReadAny(path), source);
    // Without dwebp only the outside check is skipped; the read through our own reader above has
    // already been compared.
    if (!ToolPresent("dwebp")) continue;
    ASSERT_TRUE(RunTool("dwebp -quiet '" + path + "' -ppm -o '" + TempPath("out.ppm") + "'"));
    EXPECT_EQ(ReadNetpbm(TempPath("out.ppm")), source);
  }
}

TEST_F(WebpWriteTest, LossyFilesStayWithinTheQualitysError) {
  ImageRecord record;
  Load(record, "src_b.png");
  const Rgb source = ReadAny(Fixture("src_b.png"));
  double lastPsnr = 0;
  // The qualities must stay in rising order, because each PSNR is compared with the one before it.
  for (const int quality : {30, 90}) {
    WriteOptions options;
    options.WebpQuality = quality;
    const std::string path = TempPath("q" + std::to_string(quality) + ".webp");
    RecordingReport report;
    ASSERT_EQ(WriteWEBP(record, options, path, report).Status, CodecStatus::Done);
    const double psnr = Psnr(ReadAny(path), source);
    EXPECT_GT(psnr, quality == 90 ? 26 : 20) << "quality " << quality << ": PSNR " << psnr << " dB";
    EXPECT_GT(psnr, lastPsnr) << "quality " << quality << ": PSNR " << psnr << " dB";
    lastPsnr = psnr;
    if (ToolPresent("dwebp")) {
      ASSERT_TRUE(RunTool("dwebp -quiet '" + path + "' -ppm -o '" + TempPath("q.ppm") + "'"));
      // Lossy or not, the reader and dwebp must agree on every byte of the same file.
      EXPECT_EQ(ReadNetpbm(TempPath("q.ppm")), ReadAny(path));
    }
  }
}

// A file of many read pieces: the decoder is given the growing buffer each time, so
// the rows must come out the same wherever the bytes have moved; cut inside the
// pieces, it keeps the rows decoded before the cut.
TEST_F(WebpWriteTest, AFileOfManyPiecesReadsWholeAndCut) {
  Picture p;
  const LONG width = 700, height = 500;
  InitDibHeader(p.Header, width, height, 24);
  const LONG rowBytes = DibRowBytes(width, 24);
  p.Bits.reset(AllocImageBits(static_cast<std::size_t>(rowBytes) * height));
  // The seed is fixed, so each run makes the same picture. The noise keeps lossless compression
  // from shrinking the file below the size asserted further down.
  std::uint32_t noise = 1;
  for (LONG i = 0; i < rowBytes * height; ++i) {
    noise = noise * 1664525u + 1013904223u;
    // The column number plus 0 to 63 of noise, wrapped to a byte: column 300 with noise 10 gives
    // 310, stored as 54.
    p.Bits.get()[i] = static_cast<BYTE>(i % rowBytes / 3 + (noise >> 26));
  }
  // Taken before the picture is moved into the record, since p no longer owns its pixels after
  // that.
  const Rgb source = RgbOf(p);
  ImageRecord record;
  Install(record, std::move(p));
  WriteOptions options;
  options.WebpLossless = true;
  options.WebpEffort = 0;
  const std::string path = TempPath("pieces.webp");
  SilentReport silent;
  ASSERT_EQ(WriteWEBP(record, options, path, silent).Status, CodecStatus::Done);
  std::vector<BYTE> bytes = ReadFileBytes(path);
  // That is 524288 bytes, about half of the 1050000 bytes of raw pixels.
  ASSERT_GT(bytes.size(), 8u * 65536);
  EXPECT_EQ(ReadAny(path), source);
  bytes.resize(bytes.size() * 3 / 4);
  RecordingReport report;
  report.Answers = {true};
  ReadResult r = ReadBytes(bytes, report);
  ASSERT_EQ(r.Status, CodecStatus::Done);
  const Rgb cut = RgbOf(r.Image);
  // The top half came before the cut; the last row did not.
  const std::size_t half = source.Pixels.size() / 2 / (width * 3) * (width * 3);
  // Here half is 1050000 / 2 = 525000 bytes, rounded down to whole rows of 2100: the first 250
  // rows.
  EXPECT_TRUE(std::equal(source.Pixels.begin(), source.Pixels.begin() + half, cut.Pixels.begin()));
  EXPECT_EQ(std::vector<BYTE>(cut.Pixels.end() - width * 3, cut.Pixels.end()), std::vector<BYTE>(width * 3, 255));
}

TEST_F(WebpWriteTest, ACancelLeavesTheEarlierFile) {
  ImageRecord record;
  Load(record, "src_b.png");
  const std::string path = TempPath("kept.webp");
  // The old content must survive a cancelled save, so the writer may not touch the target before
  // the new file is complete.
  WriteFileBytes(path, {'o', 'l', 'd'});
  RecordingReport report;
  report.OnProgress = AbandonAtReport(2);
  EXPECT_EQ(WriteWEBP(record, WriteOptions{}, path, report).Status, CodecStatus::Cancelled);
  EXPECT_EQ(ReadFileBytes(path), (std::vector<BYTE>{'o', 'l', 'd'}));
}

TEST_F(WebpWriteTest, APictureWiderThanWebpHoldsIsRefused) {
  ImageRecord record;
  Picture p;
  // One pixel too wide but only one row high, so the width alone causes the refusal and the block
  // stays small.
  InitDibHeader(p.Header, WebpMaxSide + 1, 1, 24);
  p.Bits.reset(AllocImageBits(static_cast<std::size_t>(DibRowBytes(WebpMaxSide + 1, 24))));
  Install(record, std::move(p));
  RecordingReport report;
  EXPECT_EQ(WriteWEBP(record, WriteOptions{}, TempPath("wide.webp"), report).Status, CodecStatus::Failed);
  EXPECT_EQ(report.Events,
            std::vector<std::string>{"error: WebP files hold at most 16383 x 16383 pixels; this picture is 16384 x 1"});
  EXPECT_FALSE(FileExists(TempPath("wide.webp")));
}

}  // namespace
#endif
