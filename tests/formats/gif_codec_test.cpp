// The GIF codec called directly, with no window: what it returns and what it tells
// a recording report, in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "formats/gif/gif.h"
#include "formats/quantizer/colorcube.h"
#include "gif_streams.h"
#include "image/imagerecord.h"
#include "platform/win/gdi.h"
#include "recording_report.h"

using namespace giftest;

namespace {

// ReadGIF and WriteGIF run here on files built byte by byte with GifFile and CodeStream, and each
// call gets a RecordingReport that keeps messages in Events and progress in Steps. Read tests
// compare the returned status, picture and events; save tests fill an OwnRecord, write it to a
// temporary path and check the result together with whether a file was left behind. Questions are
// answered from the report's Answers, and cancels come from its OnProgress hook, so both must be
// set before the codec is called. A refusal shows as Failed with an error event, a cancel as
// Cancelled without one.
const std::string Continue = "\n\nDo you want to continue ?";

using codectest::RecordingReport;
using codectest::Step;

// A cancel that the report carries out at the first progress of that pass and percent.
std::function<void(const Step&)> CancelAt(int pass, int percent) {
  // Both values are captured by copy because the returned function outlives this call. The test is
  // "at least percent", since a small image skips values: one of two rows reports only 0 and 50.
  return [pass, percent](const Step& s) {
    if (s.Pass == pass && s.Percent >= percent) AbandonOperation();
  };
}

ReadResult Read(const Bytes& file, RecordingReport& report) {
  // An empty buffer still needs an address to be read from memory.
  static const BYTE none = 0;
  // The size stays 0 for an empty file, so the stand-by byte gives an address and adds no content.
  return ReadGIF(ImageSource::Memory(file.empty() ? &none : file.data(), file.size(), "mem.gif"), ReadOptions{},
                 report);
}

// width x height pixels of code size 2, all of value 1 then a trailer.
Bytes Plain(WORD width, WORD height, const std::string& version = "89a") {
  // With code size 2 the clear code is 4 and the end code 5. The pixels cycle through 1, 2, 3, 1
  // and so on, each as a single-byte code, so the number of codes between clear and end is exactly
  // width * height.
  std::vector<int> codes = {4};
  for (int i = 0; i < width * height; ++i) codes.push_back(1 + i % 3);
  codes.push_back(5);
  return GifFile()
      .Header(version)
      .Screen(width, height, 0x81, Palette(4))
      .Image(width, height, 0, {2, CodeStream(2).Codes(codes).Data()})
      .Trailer()
      .Data();
}

// The ten pixel codes make a top row 0 1 2 3 0 and a bottom row 3 2 1 0 1. Screen flags 0x81
// announce a global table whose size field 1 means 2^(1+1) = 4 entries.
TEST(GifCodecTest, AFileInMemoryGivesItsPicture) {
  const std::vector<Rgb> colors = Palette(4);
  const Bytes file = GifFile()
                         .Header()
                         .Screen(5, 2, 0x81, colors)
                         .Image(5, 2, 0, {2, CodeStream(2).Codes({4, 0, 1, 2, 3, 0, 3, 2, 1, 0, 1, 5}).Data()})
                         .Trailer()
                         .Data();
  RecordingReport report;
  const ReadResult result = Read(file, report);
  ASSERT_EQ(result.Status, CodecStatus::Done);
  EXPECT_EQ(report.Events, std::vector<std::string>{"recognized"});
  // Progress is pass 0 of 1, once for each of the two rows: 0 * 100 / 2 = 0 and 1 * 100 / 2 = 50.
  // No step of 100 is reported.
  EXPECT_EQ(report.Steps, (std::vector<Step>{{0, 1, 0}, {0, 1, 50}}));

  const Picture& p = result.Image;
  EXPECT_EQ(p.Header.biWidth, 5);
  EXPECT_EQ(p.Header.biHeight, 2);
  EXPECT_EQ(p.Header.biBitCount, 8);
  EXPECT_EQ(p.Header.biClrUsed, 4u);
  EXPECT_EQ(p.NumColors, 4u);
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& q = p.Colors[i];
    // The file defines entries 0 to 3 only; the other 252 must be black with a zero reserved byte,
    // not leftover memory.
    const Rgb want = i < 4 ? colors[static_cast<std::size_t>(i)] : Rgb{0, 0, 0};
    ASSERT_EQ((std::array<int, 4>{q.rgbRed, q.rgbGreen, q.rgbBlue, q.rgbReserved}),
              (std::array<int, 4>{want.r, want.g, want.b, 0}))
        << "entry " << i;
  }
  // Bottom-up rows of 8 bytes, the padding cleared.
  ASSERT_TRUE(p.Bits);
  // Five pixels of 8 bits are padded to a multiple of 4, giving 8 bytes a row and 16 for the two
  // rows. The bottom row 3 2 1 0 1 comes first.
  const std::vector<BYTE> bits(p.Bits.get(), p.Bits.get() + 16);
  EXPECT_EQ(bits, (std::vector<BYTE>{3, 2, 1, 0, 1, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0}));
}

// Recognition here means that the file could be opened, not that its signature is right: even an
// empty buffer yields "recognized" before its error. The event order matters, because it tells the
// caller whether the displayed picture has already been given up.
TEST(GifCodecTest, RefusalsReportTheirErrorAfterOrBeforeRecognition) {
  struct Case {
    const char* what;
    Bytes file;
    std::vector<std::string> events;
  };
  const Bytes header = GifFile().Header().Screen(4, 1, 0x81, Palette(4)).Data();
  Bytes empty = header;
  // A hand-written image block: the descriptor has width 0 and height 1, then come code size 2, a
  // one-byte sub-block, its terminator and the trailer. Everything but the width is well formed,
  // so the zero width alone causes the refusal.
  empty.insert(empty.end(), {',', 0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 1, 0x0C, 0, ';'});
  const Case cases[] = {
      {"no bytes", {}, {"recognized", "error: Not a GIF file"}},
      {"not a GIF file", {'P', 'N', 'G', '8', '9', 'a'}, {"recognized", "error: Not a GIF file"}},
      {"ends in the blocks", header, {"recognized", "error: Premature EOF in GIF file"}},
      {"empty image", empty, {"recognized", "error: Empty image in GIF file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingReport report;
    const ReadResult result = Read(c.file, report);
    EXPECT_EQ(result.Status, CodecStatus::Failed);
    EXPECT_FALSE(result.Image.Bits);
    EXPECT_EQ(report.Events, c.events);
  }

  // A file that cannot be opened is refused before it is recognized: the picture on
  // display stays.
  RecordingReport report;
  // The directory exists but the file does not, so the open itself fails and the system's reason
  // ends the message.
  const std::string missing = ::testing::TempDir() + "no-such-file.gif";
  const ReadResult result = ReadGIF(ImageSource::File(missing), ReadOptions{}, report);
  EXPECT_EQ(result.Status, CodecStatus::Failed);
  EXPECT_EQ(report.Events, std::vector<std::string>{"error: Can't open '" + missing + "'\nNo such file or directory."});
}

// The reader gives the whole color table: the file's entries, black past them, and
// a gray ramp over the color count when the file has no table at all. A local
// table replaces the global one whole, also where it is the shorter.
TEST(GifCodecTest, TheColorTableIsWholeWhateverTheFileGives) {
  struct Case {
    const char* what;
    // The low three bits hold n for 2^(n+1) colors and the top bit says whether a table follows.
    // The count is used even without a table: 0x01 gives a ramp over 4 colors, in steps of 255 / 3
    // = 85.
    BYTE screenFlags;
    std::vector<Rgb> global;
    BYTE imageFlags;
    std::vector<Rgb> local;
    std::vector<Rgb> want;  // entries 0 on; every later one is black
  };
  const std::vector<Rgb> four = Palette(4), eight = Palette(8, 7);
  const Case cases[] = {
      {"global of 4", 0x81, four, 0, {}, four},
      {"local of 4", 0x00, {}, 0x81, four, four},
      {"local of 4 after a global of 8", 0x82, eight, 0x81, four, four},
      {"no table, 4 colors", 0x01, {}, 0, {}, {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}},
      {"no table, 2 colors", 0x00, {}, 0, {}, {{0, 0, 0}, {255, 255, 255}}},
      {"no table, 256 colors",
       0x07,
       {},
       0,
       {},
       [] {
         // With 256 colors the ramp's step is 255 / 255 = 1, so each entry equals its index.
         std::vector<Rgb> ramp;
         for (int i = 0; i < 256; ++i) ramp.push_back({BYTE(i), BYTE(i), BYTE(i)});
         return ramp;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Index 7 is past a table of 4 colors (and of 2).
    const Bytes file = GifFile()
                           .Header()
                           .Screen(4, 1, c.screenFlags, c.global)
                           .Image(4, 1, c.imageFlags, {3, CodeStream(3).Codes({8, 0, 1, 7, 3, 9}).Data()}, c.local)
                           .Trailer()
                           .Data();
    RecordingReport report;
    const ReadResult result = Read(file, report);
    ASSERT_EQ(result.Status, CodecStatus::Done);
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD& q = result.Image.Colors[i];
      const Rgb want = i < static_cast<int>(c.want.size()) ? c.want[static_cast<std::size_t>(i)] : Rgb{0, 0, 0};
      ASSERT_EQ((std::array<int, 4>{q.rgbRed, q.rgbGreen, q.rgbBlue, q.rgbReserved}),
                (std::array<int, 4>{want.r, want.g, want.b, 0}))
          << "entry " << i;
    }
  }
}

TEST(GifCodecTest, AQuestionAnsweredNoCancelsAndYesGoesOn) {
  const Bytes file = Plain(4, 1, "90a");
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    RecordingReport report;
    // One answer is supplied because one question is expected; the event list below fails if the
    // reader asks again.
    report.Answers = {answer};
    const ReadResult result = Read(file, report);
    EXPECT_EQ(report.Events,
              (std::vector<std::string>{"recognized", "ask: Unexpected GIF version number '90a'" + Continue}));
    EXPECT_EQ(result.Status, answer ? CodecStatus::Done : CodecStatus::Cancelled);
    EXPECT_EQ(static_cast<bool>(result.Image.Bits), answer);
  }
}

// Of 250 rows, two or three share each percent: rows 0, 1 and 2 are all at 0, and row 3 gives 300
// / 250 = 1. Each value from 0 to 99 must still be reported once.
TEST(GifCodecTest, ProgressComesOncePerPercentAndACancelThereEndsTheRead) {
  const Bytes file = Plain(3, 250);
  RecordingReport report;
  ASSERT_EQ(Read(file, report).Status, CodecStatus::Done);
  ASSERT_EQ(report.Steps.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(report.Steps[static_cast<std::size_t>(i)], (Step{0, 1, i}));

  RecordingReport cancelling;
  cancelling.OnProgress = CancelAt(0, 30);
  const ReadResult result = Read(file, cancelling);
  EXPECT_EQ(result.Status, CodecStatus::Cancelled);
  EXPECT_FALSE(result.Image.Bits);
  EXPECT_EQ(cancelling.Events, std::vector<std::string>{"recognized"});
  // The step that triggered the cancel is the last one recorded, so the reader stops there instead
  // of finishing the picture first.
  EXPECT_EQ(cancelling.Steps.back(), (Step{0, 1, 30}));
}

// An image record of its own, freed at the end.
struct OwnRecord : ImageRecord {
  // Supports 8 and 24 bits. An 8-bit record needs at least one color, since the pixel pattern is
  // taken modulo the number of colors, and at most 256, the size of the table. The block passes to
  // the record through InstallImage, so nothing here frees it.
  OwnRecord(LONG width, LONG height, WORD bits, const std::vector<RGBQUAD>& colors = {}) {
    LONG rowBytes = 0;
    DWORD size = 0;
    ImageSizeFor(width, height, bits, rowBytes, size);
    BYTE* block = AllocImageBits(size);
    // Bytes of a row that hold pixels; the rest up to rowBytes is zeroed. A row 6 pixels wide at 8
    // bits uses 6 bytes of 8.
    const LONG used = width * (bits / 8);
    // Keeps 8-bit indexes inside the table. With 3 colors and 6 used bytes, y = 1, x = 1 gives 7 *
    // 37 = 259, and 259 % 3 = 1. True-color bytes may take any value.
    const std::size_t values = bits == 8 ? colors.size() : 256;
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < rowBytes; ++x)
        block[y * rowBytes + x] =
            x < used ? static_cast<BYTE>(static_cast<std::size_t>((y * used + x) * 37) % values) : 0;
    RGBQUAD table[256] = {};
    if (!colors.empty()) std::memcpy(table, colors.data(), colors.size() * sizeof(RGBQUAD));
    BITMAPINFOHEADER header;
    InitDibHeader(header, width, height, bits, static_cast<WORD>(colors.size()));
    InstallImage(*this, header, table, static_cast<DWORD>(colors.size()), block);
    ImageLoaded = 1;
  }
  // The record frees its own block and palettes.
};

std::string OutputPath(const std::string& name) {
  // The process id keeps test processes that run at the same time from sharing a file.
  return ::testing::TempDir() + "gif-codec-" + std::to_string(::getpid()) + "-" + name;
}

bool Exists(const std::string& path) {
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

TEST(GifCodecTest, ATrueColorSaveGivesTheCubeColorsEvenWhenCancelled) {
  RGBQUAD cube[256] = {};
  ColorCube::WritePalette(cube);
  const OwnRecord record(40, 50, 24);
  // A copy taken before any save, because quantizing must not write its indexes back into the
  // record's own pixels.
  const std::vector<BYTE> before(record.Bits, record.Bits + record.ImageSize);

  struct Case {
    const char* what;
    int cancelPass;  // -1: no cancel
    CodecStatus status;
  };
  const Case cases[] = {
      {"done", -1, CodecStatus::Done},
      {"cancelled while quantizing", 0, CodecStatus::Cancelled},
      {"cancelled while compressing", 1, CodecStatus::Cancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = OutputPath("cube.gif");
    // A file left from an earlier run would make the check for a missing file after a cancel fail
    // wrongly.
    std::remove(path.c_str());
    RecordingReport report;
    if (c.cancelPass >= 0) report.OnProgress = CancelAt(c.cancelPass, 20);
    const WriteResult result = WriteGIF(record, WriteOptions{}, path, report);
    EXPECT_EQ(result.Status, c.status);
    EXPECT_TRUE(report.Events.empty());
    // The cube palette comes back with all three outcomes, even when the cancel falls in the first
    // pass.
    EXPECT_TRUE(result.ColorsChanged);
    EXPECT_EQ(result.NumColors, 256u);
    EXPECT_EQ(std::memcmp(result.Colors, cube, sizeof cube), 0);
    EXPECT_EQ(Exists(path), c.status == CodecStatus::Done);
    EXPECT_EQ(report.Steps.front(), (Step{0, 2, 0}));
    if (c.cancelPass < 0) {
      // A true-color save has two passes, quantizing and then compressing. The last of 50 rows
      // reports 49 * 100 / 50 = 98, so this is the final step of a complete save.
      EXPECT_EQ(report.Steps.back(), (Step{1, 2, 98}));
    }
    // The record itself is not touched.
    EXPECT_EQ(record.NumColors, 0u);
    EXPECT_EQ(std::vector<BYTE>(record.Bits, record.Bits + record.ImageSize), before);
    std::remove(path.c_str());
  }
}

TEST(GifCodecTest, EightBitSavesKeepTheirColorsAndRefusalsReportWhy) {
  const OwnRecord record(6, 4, 8, {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}});
  const std::string path = OutputPath("eight.gif");
  RecordingReport report;
  const WriteResult result = WriteGIF(record, WriteOptions{}, path, report);
  EXPECT_EQ(result.Status, CodecStatus::Done);
  EXPECT_FALSE(result.ColorsChanged);
  EXPECT_TRUE(report.Events.empty());

  // What was written reads back with the same pixels.
  RecordingReport again;
  const ReadResult back = ReadGIF(ImageSource::File(path), ReadOptions{}, again);
  ASSERT_EQ(back.Status, CodecStatus::Done);
  // The comparison takes in the row padding too; it matches because both the record and the reader
  // set it to zero.
  EXPECT_EQ(std::memcmp(back.Image.Bits.get(), record.Bits, record.ImageSize), 0);
  // GIF table sizes are powers of two, so three colors are stored as four. Only the first three
  // entries are compared with the record.
  EXPECT_EQ(back.Image.NumColors, 4u);
  EXPECT_EQ(std::memcmp(back.Image.Colors, record.ColorTable, 3 * sizeof(RGBQUAD)), 0);
  std::remove(path.c_str());

  const std::string missing = ::testing::TempDir() + "no/such/dir.gif";
  RecordingReport refused;
  const WriteResult failed = WriteGIF(record, WriteOptions{}, missing, refused);
  EXPECT_EQ(failed.Status, CodecStatus::Failed);
  EXPECT_FALSE(failed.ColorsChanged);
  EXPECT_EQ(refused.Events,
            std::vector<std::string>{"error: Can't create " + missing + "\nNo such file or directory."});

  ImageRecord none;
  RecordingReport unsound;
  EXPECT_EQ(WriteGIF(none, WriteOptions{}, path, unsound).Status, CodecStatus::Failed);
  EXPECT_EQ(unsound.Events, std::vector<std::string>{std::string("error: ") + UnsoundImageText});
  // The path was removed after the first save, so its absence shows that the empty record is
  // refused without leaving a file.
  EXPECT_FALSE(Exists(path));
}

}  // namespace
