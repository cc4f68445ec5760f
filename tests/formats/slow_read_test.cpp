// Reads that take input for long with no row to report: stray bytes, a marker scan
// through garbage, a stream that inflates to nothing, a large picture's rows. Each
// reader tells its report as it takes more input, so a cancel there ends the read at
// once; the files are sparse, so they cost little to make and much to read through.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "formats/bmp/bmp.h"
#include "formats/gif/gif.h"
#include "formats/jpeg/jpeg.h"
#include "formats/png/png.h"
#include "formats/targa/targa.h"
#include "recording_report.h"

namespace {

using Bytes = std::vector<BYTE>;
using codectest::AbandonAtPoll;
using codectest::RecordingReport;

void Le16(Bytes& b, unsigned v) { b.insert(b.end(), {BYTE(v), BYTE(v >> 8)}); }
void Le32(Bytes& b, std::uint32_t v) { b.insert(b.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}); }
void Be32(Bytes& b, std::uint32_t v) { b.insert(b.end(), {BYTE(v >> 24), BYTE(v >> 16), BYTE(v >> 8), BYTE(v)}); }

// A file of these bytes, then zeros up to length (a hole: nothing is written).
std::string SparseFile(const std::string& name, const Bytes& head, off_t length) {
  const std::string path = ::testing::TempDir() + "slowread-" + std::to_string(::getpid()) + "-" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  EXPECT_EQ(::ftruncate(fd, length), 0);
  ::close(fd);
  return path;
}

constexpr off_t Large = off_t{256} << 20;

Bytes GifStrayBytesHead() {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  Le16(b, 1);
  Le16(b, 1);
  b.insert(b.end(), {0, 0, 0});  // no global table
  return b;
}

Bytes BmpHead(LONG width, LONG height) {
  Bytes b = {'B', 'M'};
  const std::uint32_t rows = static_cast<std::uint32_t>((width * 3 + 3) / 4 * 4 * height);
  Le32(b, 54 + rows);
  Le32(b, 0);
  Le32(b, 54);
  Le32(b, 40);
  Le32(b, static_cast<std::uint32_t>(width));
  Le32(b, static_cast<std::uint32_t>(height));
  Le16(b, 1);
  Le16(b, 24);
  for (int i = 0; i < 6; ++i) Le32(b, 0);
  return b;
}

Bytes TargaHead(unsigned width, unsigned height) {
  Bytes b = {0, 0, 2, 0, 0, 0, 0, 0};
  Le16(b, 0);
  Le16(b, 0);
  Le16(b, width);
  Le16(b, height);
  b.insert(b.end(), {24, 0});
  return b;
}

void Chunk(Bytes& png, const char* type, const Bytes& data) {
  Be32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  Be32(png, static_cast<std::uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// A 1 x 1 gray PNG whose image data is a zlib stream of nothing but empty stored
// blocks: megabytes of input that inflate to no byte at all.
Bytes PngOfEmptyBlocks(std::size_t blocks) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  Be32(ihdr, 1);
  Be32(ihdr, 1);
  ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});
  Chunk(png, "IHDR", ihdr);
  Bytes stream = {0x78, 0x01};
  stream.reserve(2 + 5 * blocks);
  for (std::size_t i = 0; i < blocks; ++i) stream.insert(stream.end(), {0x00, 0x00, 0x00, 0xFF, 0xFF});
  Chunk(png, "IDAT", stream);
  Chunk(png, "IEND", {});
  return png;
}

struct SlowCase {
  const char* what;
  ReaderFunction reader;
  std::string path;
  std::vector<bool> answers;  // to the questions before the slow part
  std::vector<std::string> events;
};

// Each read is abandoned at its fifth poll: it is cancelled there, having asked
// nothing more and reported no error (without the polls each one reads its whole
// input, then fails, asks, or gives a picture).
TEST(SlowReadTest, ACancelWhileTheReaderTakesInputEndsEveryRead) {
  const SlowCase cases[] = {
      {"GIF stray bytes",
       ReadGIF,
       SparseFile("stray.gif", GifStrayBytesHead(), Large),
       {true},
       {"recognized", "ask: Bogus input char 0x00, ignoring\n\nDo you want to continue ?"}},
      {"JPEG SOI then zeros", ReadJPEG, SparseFile("zeros.jpg", {0xFF, 0xD8}, Large), {}, {"recognized"}},
      {"BMP large rows", ReadBMP, SparseFile("large.bmp", BmpHead(4000, 4000), 54 + 48000000), {}, {"recognized"}},
      {"Targa large rows",
       ReadTarga,
       SparseFile("large.tga", TargaHead(2000, 2000), 18 + 12000000),
       {},
       {"recognized"}},
  };
  for (const SlowCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingReport report;
    report.Answers.assign(c.answers.begin(), c.answers.end());
    report.OnPoll = AbandonAtPoll(5);
    const ReadResult result = c.reader(ImageSource::File(c.path), ReadOptions{}, report);
    EXPECT_EQ(result.Status, CodecStatus::Cancelled);
    EXPECT_FALSE(result.Image.Bits);
    EXPECT_EQ(report.Polls, 5);
    EXPECT_EQ(report.Events, c.events);
    ::unlink(c.path.c_str());
  }
}

// The rows of a PNG wait for input that inflates to nothing: the wait itself polls,
// and the inflating thread stops at once when the read is abandoned.
TEST(SlowReadTest, APngStreamThatInflatesToNothingCanBeCancelled) {
  const Bytes png = PngOfEmptyBlocks(std::size_t{8} << 20);
  RecordingReport report;
  // The first poll comes with the first wait; the third only after two waits of no
  // piece at all.
  report.OnPoll = AbandonAtPoll(3);
  const ReadResult result = ReadPNG(ImageSource::Memory(png.data(), png.size(), "empty.png"), ReadOptions{}, report);
  EXPECT_EQ(result.Status, CodecStatus::Cancelled);
  EXPECT_EQ(report.Polls, 3);
  EXPECT_EQ(report.Events, std::vector<std::string>{"recognized"});
}

// Stray bytes before the image show progress by the bytes of the file taken, then
// the rows show theirs.
TEST(SlowReadTest, StrayBytesShowProgressByBytes) {
  Bytes gif = GifStrayBytesHead();
  gif.resize(gif.size() + (std::size_t{8} << 20), 0);
  gif.insert(gif.end(), {',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'});
  RecordingReport report;
  report.Answers = {true};
  const ReadResult result = ReadGIF(ImageSource::Memory(gif.data(), gif.size(), "stray.gif"), ReadOptions{}, report);
  ASSERT_EQ(result.Status, CodecStatus::Done);
  ASSERT_GE(report.Steps.size(), 3u);
  // By bytes: rising, each percentage once, up to the end of the stray bytes.
  for (std::size_t i = 1; i + 1 < report.Steps.size(); ++i)
    EXPECT_GT(report.Steps[i].Percent, report.Steps[i - 1].Percent);
  EXPECT_GE(report.Steps[report.Steps.size() - 2].Percent, 95);
  // Then the one row.
  EXPECT_EQ(report.Steps.back(), (codectest::Step{0, 1, 0}));
  EXPECT_GE(report.Polls, static_cast<long>((std::size_t{8} << 20) / (64 * 1024)));
}

// A JPEG marker scan that stands still for longer than the quiet interval shows its
// progress by bytes.
TEST(SlowReadTest, AJpegMarkerScanShowsProgressByBytesWhenItStandsStill) {
  Bytes jpeg = {0xFF, 0xD8};
  jpeg.resize(std::size_t{4} << 20, 0);
  RecordingReport report;
  report.OnPoll = [](long poll) {
    // Half way through the file the scan stands still for longer than the quiet
    // interval.
    if (poll == 512) std::this_thread::sleep_for(std::chrono::milliseconds(80));
    if (poll == 600) AbandonOperation();
  };
  const ReadResult result = ReadJPEG(ImageSource::Memory(jpeg.data(), jpeg.size(), "zeros.jpg"), ReadOptions{}, report);
  EXPECT_EQ(result.Status, CodecStatus::Cancelled);
  ASSERT_FALSE(report.Steps.empty());
  // Poll 513 comes after 512 buffers of 4096 bytes: half the file.
  EXPECT_EQ(report.Steps.front(), (codectest::Step{0, 1, 50}));
  for (const codectest::Step& s : report.Steps) EXPECT_EQ(s.Passes, 1);
}

}  // namespace
