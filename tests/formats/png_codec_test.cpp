// The PNG reader and writer called directly, with a report that records what they
// tell: the picture read from memory, the messages and questions, whether the file
// was recognized before a refusal, progress, and cancels.
#include <unistd.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/gdi.h"
#include "png_testing.h"
#include "recording_report.h"

namespace {

using namespace pngtest;
using codectest::AbandonAtReport;
using codectest::RecordingReport;
using codectest::Step;
using Lines = std::vector<std::string>;

ReadResult ReadBytes(const Bytes& file, RecordingReport& report, const ReadOptions& options = {},
                     const std::string& name = "memory.png") {
  // An empty vector may have no data, which would make the source a file.
  static const BYTE none = 0;
  return ReadPNG(ImageSource::Memory(file.empty() ? &none : file.data(), file.size(), name), options, report);
}

Bytes PixelsOf(const Picture& p) {
  LONG rowBytes = 0;
  DWORD size = 0;
  if (!p.Bits || !ImageSizeFor(p.Header.biWidth, p.Header.biHeight, p.Header.biBitCount, rowBytes, size)) return {};
  return Bytes(p.Bits.get(), p.Bits.get() + size);
}

// A record of the test's own, holding a picture read from memory.
struct LocalRecord : ImageRecord {
  explicit LocalRecord(Picture&& picture) {
    InstallImage(*this, std::move(picture));
    ImageLoaded = 1;
  }
  // The record frees its own block and palettes.
};

std::string TempFile(const std::string& name) {
  return ::testing::TempDir() + "png-codec-" + std::to_string(getpid()) + "-" + name;
}

// 64 x 64 RGB noise, so that the compressed data is about as long as the rows.
Bytes NoisyRgb(int width, int height) {
  return PngFile(Ihdr(width, height, 8, 2), {}, Rows(width, height, 3, [](int x, int y, int k) {
                   std::uint32_t h = static_cast<std::uint32_t>((y * 1000 + x) * 4 + k) * 0x9E3779B1u;
                   h ^= h >> 15;
                   return static_cast<int>((h * 0x85EBCA77u) >> 24);
                 }));
}

TEST(PngCodec, AReadFromMemoryReturnsThePictureWithItsColors) {
  // Three palette entries, the first half transparent over white; bottom-up rows.
  const Bytes file = PngFile(Ihdr(3, 2, 8, 3), {Chunk("PLTE", {200, 10, 0, 0, 0, 0, 77, 77, 77}), Chunk("tRNS", {128})},
                             Rows(3, 2, 1, [](int x, int y, int) { return (x + y) % 3; }));
  RecordingReport report;
  ReadResult r = ReadBytes(file, report);
  ASSERT_EQ(r.Status, CodecStatus::Done);
  EXPECT_EQ(report.Events, Lines{"recognized"});
  EXPECT_EQ(report.Steps, (std::vector<Step>{{0, 1, 0}, {0, 1, 50}}));
  EXPECT_EQ(r.Image.Header.biWidth, 3);
  EXPECT_EQ(r.Image.Header.biHeight, 2);
  EXPECT_EQ(r.Image.Header.biBitCount, 8);
  EXPECT_EQ(r.Image.Header.biClrUsed, 3u);
  EXPECT_EQ(r.Image.NumColors, 3u);
  const RGBQUAD expected[] = {{127, 132, 227, 0}, {0, 0, 0, 0}, {77, 77, 77, 0}, {0, 0, 0, 0}};
  EXPECT_EQ(std::memcmp(r.Image.Colors, expected, sizeof expected), 0);
  // Rows padded to 4 bytes, the bottom row first.
  EXPECT_EQ(PixelsOf(r.Image), (Bytes{1, 2, 0, 0, 0, 1, 2, 0}));

  // True color: blue-green-red, no colors.
  ReadResult rgb = ReadBytes(PngFile(Ihdr(1, 1, 8, 2), {}, Bytes{0, 10, 20, 30}), report);
  ASSERT_EQ(rgb.Status, CodecStatus::Done);
  EXPECT_EQ(rgb.Image.Header.biBitCount, 24);
  EXPECT_EQ(rgb.Image.NumColors, 0u);
  EXPECT_EQ(PixelsOf(rgb.Image), (Bytes{30, 20, 10, 0}));
}

TEST(PngCodec, RefusalsSayWhetherTheFileWasRecognizedFirst) {
  const Bytes whole = NoisyRgb(64, 64);
  const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  struct Case {
    const char* what;
    Bytes file;
    std::deque<bool> answers;
    CodecStatus status;
    Lines log;
  };
  const std::string premature = std::string("ask: Premature end of PNG image") + ContinueQuestion;
  const Case cases[] = {
      {"not a PNG",
       Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0},
       {},
       CodecStatus::Failed,
       {"error: 'named.png' is not a PNG file"}},
      {"empty", Bytes{}, {}, CodecStatus::Failed, {"error: 'named.png' is not a PNG file"}},
      {"no palette",
       PngFile(Ihdr(1, 1, 8, 3), {}, Bytes{0, 0}),
       {},
       CodecStatus::Failed,
       {"error: Missing palette in PNG file"}},
      {"too large",
       PngFile(Ihdr(100000, 100000, 8, 2), {}, Bytes{0}),
       {},
       CodecStatus::Failed,
       {"error: Image too large: 100000 x 100000 pixels (limit 268435456)."}},
      {"cut, No", cut, {false}, CodecStatus::Cancelled, {"recognized", premature}},
      {"cut, Yes", cut, {true}, CodecStatus::Done, {"recognized", premature}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingReport report;
    report.Answers = c.answers;
    const ReadResult r = ReadBytes(c.file, report, {}, "named.png");
    EXPECT_EQ(r.Status, c.status);
    EXPECT_EQ(report.Events, c.log);
    EXPECT_EQ(r.Image.Bits != nullptr, c.status == CodecStatus::Done);
  }
}

TEST(PngCodec, OutOfMemoryAfterRecognitionFails) {
  RecordingReport report;
  ImageBitsLimit = 100;
  const ReadResult r = ReadBytes(NoisyRgb(64, 64), report);
  ImageBitsLimit = 0;
  EXPECT_EQ(r.Status, CodecStatus::Failed);
  EXPECT_EQ(report.Events, (Lines{"recognized", "out of memory"}));
  EXPECT_EQ(r.Image.Bits, nullptr);
}

TEST(PngCodec, ProgressComesOncePerPercentAndACancelThereAbandons) {
  // 200 rows: each percentage once, in order.
  RecordingReport report;
  ASSERT_EQ(ReadBytes(NoisyRgb(8, 200), report).Status, CodecStatus::Done);
  std::vector<Step> expected;
  for (int p = 0; p < 100; ++p) expected.push_back({0, 1, p});
  EXPECT_EQ(report.Steps, expected);

  // Interlaced and reduced to 8 bits: the passes, then the cube's pass.
  const Bytes interlaced = PngFile(Ihdr(4, 4, 8, 2, 1), {}, InterlacedRows(4, 4, [](int x, int y) {
                                     return Bytes{static_cast<BYTE>(x * 60), static_cast<BYTE>(y * 60), 9};
                                   }));
  RecordingReport reduced;
  ReadOptions eightBit;
  eightBit.Read8Bit = true;
  const ReadResult r = ReadBytes(interlaced, reduced, eightBit);
  ASSERT_EQ(r.Status, CodecStatus::Done);
  EXPECT_EQ(r.Image.NumColors, 256u);
  EXPECT_EQ(reduced.Steps.front(), (Step{0, 2, 0}));
  EXPECT_EQ(reduced.Steps.back(), (Step{1, 2, 75}));

  RecordingReport cancelling;
  cancelling.OnProgress = AbandonAtReport(11);
  const ReadResult c = ReadBytes(NoisyRgb(8, 200), cancelling);
  EXPECT_EQ(c.Status, CodecStatus::Cancelled);
  // Nothing is reported after the cancel at the eleventh report.
  EXPECT_EQ(cancelling.Events, Lines{"recognized"});
  EXPECT_EQ(cancelling.Steps.size(), 11u);
  EXPECT_EQ(c.Image.Bits, nullptr);
}

TEST(PngCodec, AFileThatCannotBeOpenedSaysWhy) {
  const std::string folder = TempFile("folder.png");
  std::filesystem::create_directory(folder);
  struct Case {
    std::string path, reason;
  };
  for (const Case& c : {Case{folder, "Is a directory"}, Case{TempFile("missing.png"), "No such file or directory"}}) {
    RecordingReport report;
    EXPECT_EQ(ReadPNG(ImageSource::File(c.path), {}, report).Status, CodecStatus::Failed);
    EXPECT_EQ(report.Events, Lines{"error: Can't open '" + c.path + "'\n" + c.reason + "."});
  }
  std::filesystem::remove(folder);
}

TEST(PngCodec, TheWriterWritesTheRecordItIsGiven) {
  RecordingReport report;
  LocalRecord record(ReadBytes(NoisyRgb(300, 200), report).Image);
  const std::string path = TempFile("out.png");

  RecordingReport writing;
  EXPECT_EQ(WritePNG(record, WriteOptions{}, path, writing).Status, CodecStatus::Done);
  EXPECT_TRUE(writing.Events.empty());
  RecordingReport reading;
  const ReadResult back = ReadPNG(ImageSource::File(path), {}, reading);
  ASSERT_EQ(back.Status, CodecStatus::Done);
  EXPECT_EQ(PixelsOf(back.Image), Bytes(record.Bits, record.Bits + record.ImageSize));

  // Refusals: a folder that does not exist, and a record without an image.
  RecordingReport refused;
  const std::string nowhere = TempFile("no/such/dir.png");
  EXPECT_EQ(WritePNG(record, WriteOptions{}, nowhere, refused).Status, CodecStatus::Failed);
  ImageRecord empty;
  EXPECT_EQ(WritePNG(empty, WriteOptions{}, path, refused).Status, CodecStatus::Failed);
  EXPECT_EQ(refused.Events, (Lines{"error: Can't create '" + nowhere + "'\nNo such file or directory.",
                                   std::string("error: ") + UnsoundImageText}));

  // A cancel during progress leaves the earlier file as it was.
  const Bytes earlier = ReadFileBytes(path);
  LocalRecord large(ReadBytes(NoisyRgb(1000, 1500), report).Image);
  RecordingReport cancelling;
  cancelling.OnProgress = AbandonAtReport(1);
  EXPECT_EQ(WritePNG(large, WriteOptions{}, path, cancelling).Status, CodecStatus::Cancelled);
  EXPECT_TRUE(cancelling.Events.empty());
  EXPECT_EQ(cancelling.Steps.size(), 1u);
  EXPECT_EQ(ReadFileBytes(path), earlier);
  std::filesystem::remove(path);
}

}  // namespace
