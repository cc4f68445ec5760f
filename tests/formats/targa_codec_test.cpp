// The Targa reader and writer called directly, as the converter and the fuzzers call
// them: reading from memory, and every message, question, progress report and the
// moment of recognition as the report receives them, in order.
#include <algorithm>
#include <string>
#include <vector>

#include "formats/codec.h"
#include "formats/targa/targa.h"
#include "image/imagerecord.h"
#include "recording_report.h"
#include "targa_testfiles.h"

namespace {

using targatest::Header;
using targatest::TargaFile;

using codectest::AbandonAtPercent;
using codectest::RecordingReport;

ReadResult ReadBytes(const std::vector<BYTE>& bytes, RecordingReport& report, bool read8Bit = false) {
  ReadOptions options;
  options.Read8Bit = read8Bit;
  // An empty vector may have no data; null data would name a file instead.
  static const BYTE none = 0;
  const BYTE* data = bytes.empty() ? &none : bytes.data();
  return ReadTarga(ImageSource::Memory(data, bytes.size(), "bytes.tga"), options, report);
}

// The codec tests run on the program's fixture only for its scratch folder and its
// message-box log: a codec called directly must leave both the window and the log
// alone.
class TargaCodecTest : public ProgramTest {
 protected:
  void TearDown() override {
    EXPECT_TRUE(Headless().MessageBoxes().empty());
    EXPECT_FALSE(Window().ImageLoaded);
    ProgramTest::TearDown();
  }
};

TEST_F(TargaCodecTest, ColorMappedFileFromMemoryGivesItsPicture) {
  // 2 x 2, a map of 3 entries, rows stored bottom-up.
  std::vector<BYTE> rest = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  rest.insert(rest.end(), {2, 0, 1, 2});
  const Header h{
      .ColorMapType = 1, .ImageType = 1, .MapLength = 3, .MapEntrySize = 24, .Width = 2, .Height = 2, .PixelSize = 8};
  RecordingReport report;
  const ReadResult r = ReadBytes(TargaFile(h, rest), report);
  ASSERT_EQ(r.Status, CodecStatus::Done);
  EXPECT_EQ(report.Timeline, (std::vector<std::string>{"recognized", "progress 0/1 0%", "progress 0/1 50%"}));
  const Picture& p = r.Image;
  EXPECT_EQ(p.Header.biWidth, 2);
  EXPECT_EQ(p.Header.biHeight, 2);
  EXPECT_EQ(p.Header.biBitCount, 8);
  EXPECT_EQ(p.Header.biClrUsed, 3u);
  EXPECT_EQ(p.NumColors, 3u);
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD expected =
        i < 3 ? RGBQUAD{BYTE(3 * i + 1), BYTE(3 * i + 2), BYTE(3 * i + 3), 0} : RGBQUAD{0, 0, 0, 0};
    EXPECT_EQ(p.Colors[i].rgbBlue, expected.rgbBlue) << i;
    EXPECT_EQ(p.Colors[i].rgbGreen, expected.rgbGreen) << i;
    EXPECT_EQ(p.Colors[i].rgbRed, expected.rgbRed) << i;
    EXPECT_EQ(p.Colors[i].rgbReserved, 0) << i;
  }
  // Rows of 4 bytes, the bottom row first, padding cleared.
  ASSERT_TRUE(p.Bits);
  EXPECT_EQ(std::vector<BYTE>(p.Bits.get(), p.Bits.get() + 8), (std::vector<BYTE>{2, 0, 0, 0, 1, 2, 0, 0}));
}

// The reading options come from the caller: a true-color file read with Read8Bit is
// reduced to the cube's 256 colors, without it the picture keeps 24 bits and no colors.
TEST_F(TargaCodecTest, ReadingOptionsDecideTheDepth) {
  const std::vector<BYTE> file = TargaFile(Header{.Width = 2, .Height = 1}, {0, 0, 0, 255, 255, 255});
  for (bool read8Bit : {false, true}) {
    SCOPED_TRACE(read8Bit);
    RecordingReport report;
    const ReadResult r = ReadBytes(file, report, read8Bit);
    ASSERT_EQ(r.Status, CodecStatus::Done);
    EXPECT_EQ(r.Image.Header.biBitCount, read8Bit ? 8 : 24);
    EXPECT_EQ(r.Image.NumColors, read8Bit ? 256u : 0u);
    const std::vector<BYTE> row(r.Image.Bits.get(), r.Image.Bits.get() + (read8Bit ? 2 : 6));
    const std::vector<BYTE> expected = read8Bit ? std::vector<BYTE>{0, 255} : std::vector<BYTE>{0, 0, 0, 255, 255, 255};
    EXPECT_EQ(row, expected);
  }
}

// A refusal of the header comes before the file is recognized (the caller's picture
// stays); anything that fails after it comes after "recognized".
TEST_F(TargaCodecTest, RefusalsComeBeforeOrAfterRecognition) {
  struct Case {
    const char* Name;
    std::vector<BYTE> File;
    std::vector<std::string> Events;
  };
  const Header cutMap{.ColorMapType = 1, .ImageType = 1, .MapLength = 4, .MapEntrySize = 24, .PixelSize = 8};
  const Case cases[] = {
      {"empty", {}, {"error: Unexpected end of file"}},
      {"type 4", TargaFile(Header{.ImageType = 4}, {1, 2, 3}), {"error: Invalid or unsupported Targa file"}},
      {"map of 300",
       TargaFile(Header{.ColorMapType = 1, .ImageType = 1, .MapLength = 300, .MapEntrySize = 24, .PixelSize = 8},
                 std::vector<BYTE>(901, 0)),
       {"error: Colormap too large"}},
      {"over the size limit",
       TargaFile(Header{.Width = 65535, .Height = 65535}, {}),
       {"error: Image too large: 65535 x 65535 pixels (limit 268435456)."}},
      {"map cut", TargaFile(cutMap, {1, 2, 3}), {"recognized", "error: Premature EOF in Targa file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RecordingReport report;
    const ReadResult r = ReadBytes(c.File, report);
    EXPECT_EQ(r.Status, CodecStatus::Failed);
    EXPECT_FALSE(r.Image.Bits);
    EXPECT_EQ(report.Timeline, c.Events);
  }
}

// A file too short for what its header claims asks before the block is allocated;
// one whose shortness shows only as it is read asks at the row where it ends.
TEST_F(TargaCodecTest, CutFilesAskBeforeTheBlockOrWhereTheyEnd) {
  const std::string ask = std::string("ask: Premature EOF in Targa file") + ContinueQuestion;
  struct Case {
    const char* Name;
    std::vector<BYTE> File;
    std::vector<std::string> Events;  // the question answered No
  };
  const Case cases[] = {
      {"plain, header alone",
       TargaFile(Header{.Width = 16384, .Height = 16384}, std::vector<BYTE>(12, 0)),
       {"recognized", ask}},
      // 16384 x 16384 gray pixels need at least 2 bytes for each 128 of them.
      {"run-length, header alone",
       TargaFile(Header{.ImageType = 11, .Width = 16384, .Height = 16384, .PixelSize = 8}, {0xFF, 1}),
       {"recognized", ask}},
      {"run-length, packets end",
       TargaFile(Header{.ImageType = 11, .Width = 1, .Height = 2, .PixelSize = 8}, {0x00, 7}),
       {"recognized", "progress 0/1 0%", "progress 0/1 50%", ask}},
  };
  // A block of the claimed size cannot be had: the question must come first.
  const std::size_t saved = ImageBitsLimit;
  ImageBitsLimit = 64;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RecordingReport report;
    const ReadResult r = ReadBytes(c.File, report);
    EXPECT_EQ(r.Status, CodecStatus::Cancelled);
    EXPECT_FALSE(r.Image.Bits);
    EXPECT_EQ(report.Timeline, c.Events);
  }
  ImageBitsLimit = saved;

  // Yes goes on, and is not asked again where the file ends.
  RecordingReport report;
  report.Answers = {true};
  const ReadResult r =
      ReadBytes(TargaFile(Header{.ImageType = 3, .Width = 2, .Height = 2, .PixelSize = 8}, {1}), report);
  ASSERT_EQ(r.Status, CodecStatus::Done);
  EXPECT_EQ(report.Events, (std::vector<std::string>{"recognized", ask}));
  EXPECT_EQ(std::vector<BYTE>(r.Image.Bits.get(), r.Image.Bits.get() + 2), (std::vector<BYTE>{1, 255}));
}

TEST_F(TargaCodecTest, MessagesNameTheSourcesPath) {
  const std::string path = TempPath("absent.tga");
  RecordingReport report;
  const ReadResult r = ReadTarga(ImageSource::File(path), ReadOptions{}, report);
  EXPECT_EQ(r.Status, CodecStatus::Failed);
  EXPECT_EQ(report.Timeline, std::vector<std::string>{"error: Can't open: " + path + "\nNo such file or directory."});
}

TEST_F(TargaCodecTest, PixelBlockThatCannotBeHadIsOutOfMemory) {
  const std::size_t saved = ImageBitsLimit;
  ImageBitsLimit = 16;
  RecordingReport report;
  const ReadResult r = ReadBytes(TargaFile(Header{.Width = 8, .Height = 8}, std::vector<BYTE>(192, 1)), report);
  ImageBitsLimit = saved;
  EXPECT_EQ(r.Status, CodecStatus::Failed);
  EXPECT_EQ(report.Timeline, (std::vector<std::string>{"recognized", "out of memory"}));
}

// A progress report that abandons the read is a cancel: the picture goes, and the
// report hears nothing more.
TEST_F(TargaCodecTest, AbandonedReadIsCancelled) {
  const std::vector<BYTE> file =
      TargaFile(Header{.ImageType = 3, .Width = 4, .Height = 4, .PixelSize = 8}, std::vector<BYTE>(16, 9));
  RecordingReport report;
  report.OnProgress = AbandonAtPercent(50);
  const ReadResult r = ReadBytes(file, report);
  EXPECT_EQ(r.Status, CodecStatus::Cancelled);
  EXPECT_FALSE(r.Image.Bits);
  EXPECT_EQ(report.Timeline,
            (std::vector<std::string>{"recognized", "progress 0/1 0%", "progress 0/1 25%", "progress 0/1 50%"}));
}

// --- The writer on a record of its own ---

// A sound record built by hand, its block freed at the end.
struct OwnRecord {
  ImageRecord Record;
  OwnRecord(LONG width, LONG height, int bits, BYTE fill) {
    ImageRecord& w = Record;
    w.Width = width;
    w.Height = height;
    w.Is8Bit = bits == 8;
    w.RowBytes = DibRowBytes(width, bits);
    w.ImageSize = static_cast<DWORD>(w.RowBytes) * static_cast<DWORD>(height);
    w.Bits = AllocImageBits(w.ImageSize);
    std::fill(w.Bits, w.Bits + w.ImageSize, fill);
    InitDibHeader(w.DibHeader, width, height, static_cast<WORD>(bits), bits == 8 ? 2 : 0);
    w.NumColors = bits == 8 ? 2 : 0;
    w.ColorTableSize = 4 * w.NumColors;
    w.ColorTable[1] = RGBQUAD{10, 20, 30, 0};
    w.ImageLoaded = 1;
  }
  ~OwnRecord() = default;  // the record frees its block
};

TEST_F(TargaCodecTest, WriterReportsProgressFromTheFirstPercentOn) {
  OwnRecord own(3, 4, 8, 1);
  RecordingReport report;
  const std::string path = TempPath("four.tga");
  const WriteResult r = WriteTarga(own.Record, WriteOptions{}, path, report);
  EXPECT_EQ(r.Status, CodecStatus::Done);
  EXPECT_FALSE(r.ColorsChanged);
  EXPECT_EQ(report.Timeline, (std::vector<std::string>{"progress 0/1 25%", "progress 0/1 50%", "progress 0/1 75%"}));
  const std::vector<BYTE> file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), 18u + 2 * 3 + 12);
  EXPECT_EQ(std::vector<BYTE>(file.begin() + 18, file.begin() + 24), (std::vector<BYTE>{0, 0, 0, 10, 20, 30}));
}

TEST_F(TargaCodecTest, WriterRefusalsAndItsCancel) {
  {
    SCOPED_TRACE("unsound record");
    ImageRecord empty;
    RecordingReport report;
    EXPECT_EQ(WriteTarga(empty, WriteOptions{}, TempPath("none.tga"), report).Status, CodecStatus::Failed);
    EXPECT_EQ(report.Timeline, std::vector<std::string>{std::string("error: ") + UnsoundImageText});
    EXPECT_FALSE(FileExists(TempPath("none.tga")));
  }
  OwnRecord own(2, 10, 24, 7);
  {
    SCOPED_TRACE("no such folder");
    const std::string path = TempPath("no-such-dir/out.tga");
    RecordingReport report;
    EXPECT_EQ(WriteTarga(own.Record, WriteOptions{}, path, report).Status, CodecStatus::Failed);
    EXPECT_EQ(report.Timeline,
              std::vector<std::string>{"error: Can't create '" + path + "'\nNo such file or directory."});
  }
  {
    SCOPED_TRACE("cancelled");
    const std::string path = TempPath("earlier.tga");
    WriteFileBytes(path, {1, 2, 3});
    RecordingReport report;
    report.OnProgress = AbandonAtPercent(30);
    EXPECT_EQ(WriteTarga(own.Record, WriteOptions{}, path, report).Status, CodecStatus::Cancelled);
    EXPECT_EQ(report.Timeline, (std::vector<std::string>{"progress 0/1 10%", "progress 0/1 20%", "progress 0/1 30%"}));
    EXPECT_EQ(ReadFileBytes(path), (std::vector<BYTE>{1, 2, 3}));
  }
}

}  // namespace
