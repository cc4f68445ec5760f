// The JPEG reader and writer called directly with a report of their own: what they
// return and report, in order, with no window involved. Reads come from memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "formats/jpeg/jpeg.h"
#include "formats/jpeg_testing.h"
#include "image/imagerecord.h"
#include "platform/win/gdi.h"
#include "platform/win/palettes.h"
#include "recording_report.h"

namespace {

using codectest::AbandonAtReport;
using codectest::RecordingReport;

// A record of its own for the writer, releasing its palette afterwards.
struct LocalRecord {
  ImageRecord Record;
  // The record frees its own block and palettes.
};

class JpegCodecTest : public JpegTest {
 protected:
  std::vector<BYTE> Bytes(const char* name) {
    const std::string path = Corpus(name);
    return path.empty() ? std::vector<BYTE>{} : ReadFileBytes(path);
  }
  ReadResult ReadBytes(const std::vector<BYTE>& bytes, const ReadOptions& options = {}) {
    return ReadJPEG(ImageSource::Memory(bytes.data(), bytes.size(), "mem.jpg"), options, Report);
  }
  RecordingReport Report;
};

// The highest pass and the highest number of passes among the progress reports.
std::pair<int, int> MaxPassAndPasses(const std::vector<codectest::Step>& steps) {
  int pass = -1, passes = 0;
  for (const codectest::Step& s : steps) {
    pass = std::max(pass, s.Pass);
    passes = std::max(passes, s.Passes);
  }
  return {pass, passes};
}

ReadOptions Gray() {
  ReadOptions o;
  o.GrayScaleLoad = true;
  return o;
}
ReadOptions Quantized(bool twoPass) {
  ReadOptions o;
  o.Read8Bit = true;
  o.Quant2Pass = twoPass;
  o.NColorsQuant = 64;
  return o;
}

// From memory the picture is the one the window holds after opening the file:
// header, the whole color table, the number of colors and every pixel byte.
TEST_F(JpegCodecTest, AMemoryReadGivesThePictureTheWindowHolds) {
  const struct {
    const char* file;
    ReadOptions options;
    int bits;
  } cases[] = {{"flower.jpg", {}, 24},
               {"hopper_gray.jpg", {}, 24},
               {"rgb.jpg", Gray(), 24},
               {"flower.jpg", Quantized(false), 8},
               {"rgb.jpg", Quantized(true), 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<BYTE> bytes = Bytes(c.file);
    if (bytes.empty()) GTEST_SKIP();
    Report = {};
    ReadResult r = ReadBytes(bytes, c.options);
    ASSERT_EQ(r.Status, CodecStatus::Done);
    EXPECT_EQ(Report.Events, std::vector<std::string>{"recognized"});
    ASSERT_TRUE(r.Image.Bits);
    EXPECT_EQ(r.Image.Header.biBitCount, c.bits);

    TImageWindow& w = Window();
    w.Read8Bit = c.options.Read8Bit;
    w.Quant2Pass = c.options.Quant2Pass;
    w.NColorsQuant = static_cast<std::int16_t>(c.options.NColorsQuant);
    w.GrayScaleLoad = c.options.GrayScaleLoad;
    ASSERT_EQ(Read(Corpus(c.file)), 1);
    EXPECT_EQ(std::memcmp(&r.Image.Header, &w.DibHeader, sizeof w.DibHeader), 0);
    EXPECT_EQ(r.Image.NumColors, w.NumColors);
    EXPECT_EQ(std::memcmp(r.Image.Colors, w.ColorTable, sizeof w.ColorTable), 0);
    EXPECT_EQ(std::memcmp(r.Image.Bits.get(), w.Bits, w.ImageSize), 0);
  }
}

// The refusals: each message in its kind and words, and whether the file was
// recognized first (a refusal before that leaves the caller's picture alone).
TEST_F(JpegCodecTest, RefusalsReportTheirMessagesAfterRecognizedOrBefore) {
  const std::vector<BYTE> hopper = Bytes("hopper.jpg");
  if (hopper.empty()) GTEST_SKIP();
  {
    SCOPED_TRACE("missing file");
    const std::string path = TempPath("none.jpg");
    ReadResult r = ReadJPEG(ImageSource::File(path), {}, Report);
    EXPECT_EQ(r.Status, CodecStatus::Failed);
    EXPECT_EQ(Report.Events, std::vector<std::string>{"error: Can't open '" + path + "'\nNo such file or directory."});
  }
  {
    SCOPED_TRACE("not a JPEG file");
    Report = {};
    ReadResult r = ReadBytes({'B', 'M', 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(r.Status, CodecStatus::Failed);
    EXPECT_FALSE(r.Image.Bits);
    EXPECT_EQ(Report.Events, (std::vector<std::string>{"recognized", "error: Not a JPEG file: starts with 0x42 0x4d"}));
  }
  {
    SCOPED_TRACE("over the size limit");
    Report = {};
    const unsigned long long limit = MaxImagePixels();
    SetMaxImagePixels(128 * 127);
    ReadResult r = ReadBytes(hopper);
    SetMaxImagePixels(limit);
    EXPECT_EQ(r.Status, CodecStatus::Failed);
    EXPECT_EQ(Report.Events,
              (std::vector<std::string>{"recognized", "error: Image too large: 128 x 128 pixels (limit 16256)."}));
  }
}

// A damaged file asks once, with the continue question; No is a cancel (no
// picture), Yes reads on to a picture.
TEST_F(JpegCodecTest, TheWarningsQuestionAnsweredNoCancelsAndYesReadsOn) {
  const std::vector<BYTE> bytes = Bytes("truncated_jpeg.jpg");
  if (bytes.empty()) GTEST_SKIP();
  ReadResult no = ReadBytes(bytes);
  EXPECT_EQ(no.Status, CodecStatus::Cancelled);
  EXPECT_FALSE(no.Image.Bits);
  ASSERT_EQ(Report.Events.size(), 2u);
  EXPECT_EQ(Report.Events[0], "recognized");
  const std::string question = Report.Events[1];
  EXPECT_EQ(question.rfind("ask: ", 0), 0u);
  EXPECT_EQ(question.substr(question.size() - std::strlen(ContinueQuestion)), ContinueQuestion);

  Report = {};
  Report.Answers = {true};
  ReadResult yes = ReadBytes(bytes);
  EXPECT_EQ(yes.Status, CodecStatus::Done);
  EXPECT_TRUE(yes.Image.Bits);
  EXPECT_EQ(Report.Events, (std::vector<std::string>{"recognized", question}));
}

// A cancel pending at a progress report unwinds to the entry: Cancelled, nothing
// returned, nothing reported, and the next read is whole.
TEST_F(JpegCodecTest, ACancelInTheProgressReportGivesCancelled) {
  const std::vector<BYTE> bytes = Bytes("flower.jpg");
  if (bytes.empty()) GTEST_SKIP();
  for (int at : {1, 3}) {
    SCOPED_TRACE(at);
    Report = {};
    Report.OnProgress = AbandonAtReport(at);
    ReadResult r = ReadBytes(bytes, Quantized(true));
    EXPECT_EQ(r.Status, CodecStatus::Cancelled);
    EXPECT_FALSE(r.Image.Bits);
    EXPECT_EQ(Report.Events, std::vector<std::string>{"recognized"});
  }
  Report = {};
  EXPECT_EQ(ReadBytes(bytes, Quantized(true)).Status, CodecStatus::Done);
  const auto [pass, passes] = MaxPassAndPasses(Report.Steps);
  EXPECT_EQ(passes, 2);  // the quantizer's pass and the storing pass
  EXPECT_EQ(pass, 1);
}

// The writer writes the record it is given, with the options it is given; a
// refusal and a cancel leave no file.
TEST_F(JpegCodecTest, TheWriterWritesItsRecordOrLeavesNoFile) {
  const std::vector<BYTE> bytes = Bytes("hopper.jpg");
  if (bytes.empty()) GTEST_SKIP();
  LocalRecord local;
  ReadResult read = ReadBytes(bytes);
  ASSERT_EQ(read.Status, CodecStatus::Done);
  InstallImage(local.Record, std::move(read.Image));

  const std::string path = TempPath("out.jpg");
  Report = {};
  WriteResult unsound = WriteJPEG(local.Record, {}, path, Report);  // ImageLoaded not set
  EXPECT_EQ(unsound.Status, CodecStatus::Failed);
  EXPECT_EQ(Report.Events, std::vector<std::string>{std::string("error: ") + UnsoundImageText});
  EXPECT_FALSE(FileExists(path));

  local.Record.ImageLoaded = 1;
  Report = {};
  Report.OnProgress = AbandonAtReport(2);
  EXPECT_EQ(WriteJPEG(local.Record, {}, path, Report).Status, CodecStatus::Cancelled);
  EXPECT_TRUE(Report.Events.empty());
  EXPECT_TRUE(FilesInTempDir().empty());

  Report = {};
  WriteOptions gray;
  gray.GrayScaleSave = true;
  gray.SamplingFactors = 0;
  WriteResult done = WriteJPEG(local.Record, gray, path, Report);
  EXPECT_EQ(done.Status, CodecStatus::Done);
  EXPECT_FALSE(done.ColorsChanged);
  EXPECT_TRUE(Report.Events.empty());
  const auto markers = ReadJpegMarkers(path);
  ASSERT_TRUE(markers.has_value());
  EXPECT_EQ(markers->HSampling.size(), 1u);  // one gray component
  EXPECT_EQ(markers->Width, 128);

  Report = {};
  const std::string nowhere = TempPath("no/such/folder/out.jpg");
  EXPECT_EQ(WriteJPEG(local.Record, {}, nowhere, Report).Status, CodecStatus::Failed);
  ASSERT_EQ(Report.Events.size(), 1u);
  EXPECT_EQ(Report.Events[0].rfind("error: Can't create '" + nowhere + "'\n", 0), 0u);
}

}  // namespace
