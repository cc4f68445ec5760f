// The early read of the command-line file: the picture it hands to ReadJPEG is the
// usual read's, and whatever goes wrong is shown exactly as the usual read shows it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "app/commands.h"
#include "app/longops.h"
#include "app/settings.h"
#include "formats/jpeg/jpegearly.h"
#include "jpeg_testing.h"
#include "platform/win/input.h"

namespace {

// What a read left in the record, to compare two reads.
struct Loaded {
  int Result = 0;
  LONG Width = 0, Height = 0;
  int Is8Bit = 0;
  DWORD NumColors = 0;
  std::vector<BYTE> Colors, Bits;
  std::vector<std::string> Messages;
  bool operator==(const Loaded&) const = default;
};

ProgramOptions Options24() { return ProgramOptions{}; }
ProgramOptions OptionsGray() {
  ProgramOptions o;
  o.GrayScaleLoad = 1;
  return o;
}
ProgramOptions Options8(int twoPass) {
  ProgramOptions o;
  o.Read8Bit = 1;
  o.Quant2Pass = static_cast<std::int16_t>(twoPass);
  o.NColorsQuant = 64;
  return o;
}

class JpegEarlyTest : public JpegTest {
 protected:
  void UseOptions(const ProgramOptions& o) { static_cast<ProgramOptions&>(Window()) = o; }
  // Whether an early read of path with the window's options was there to take.
  bool TakeEarly(const std::string& path) {
    return TakeEarlyJpegRead(path, ReadOptionsOf(Window()), Window().Report()).has_value();
  }

  // A read as the file command makes it, and what it left.
  Loaded ReadAndKeep(const std::string& path) {
    const size_t before = Headless().MessageBoxes().size();
    Loaded l;
    l.Result = Read(path);
    const TImageWindow& w = Window();
    for (size_t i = before; i < Headless().MessageBoxes().size(); ++i)
      l.Messages.push_back(Headless().MessageBoxes()[i].text);
    if (w.Bits) {
      l.Width = w.Width;
      l.Height = w.Height;
      l.Is8Bit = w.Is8Bit;
      l.NumColors = w.NumColors;
      l.Colors.assign(reinterpret_cast<const BYTE*>(w.ColorTable),
                      reinterpret_cast<const BYTE*>(w.ColorTable) + 4 * w.NumColors);
      l.Bits.assign(w.Bits, w.Bits + w.ImageSize);
    }
    return l;
  }

  // A copy of a corpus file in the test's directory; empty when the corpus is missing.
  std::string CopyOf(const std::string& name) {
    const std::string from = Corpus(name);
    if (from.empty()) return {};
    const std::string to = TempPath(name);
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return to;
  }
};

struct PictureCase {
  const char* name;
  const char* file;
  ProgramOptions (*options)();
};

class JpegEarlyPictureTest : public JpegEarlyTest, public ::testing::WithParamInterface<PictureCase> {};

// The early read's picture is the usual read's, byte for byte; the file is removed
// before ReadJPEG runs, so the picture can only have come from the early read.
TEST_P(JpegEarlyPictureTest, GivesTheUsualReadsPicture) {
  const PictureCase& c = GetParam();
  const std::string path = CopyOf(c.file);
  if (path.empty()) GTEST_SKIP();
  UseOptions(c.options());
  const Loaded usual = ReadAndKeep(path);
  ASSERT_EQ(usual.Result, 1);

  std::optional<EarlyJpegRead> early;
  early.emplace(path, ReadOptionsOf(c.options()));
  ASSERT_EQ(::unlink(path.c_str()), 0);
  const Loaded fromEarly = ReadAndKeep(path);
  EXPECT_TRUE(fromEarly == usual) << "size " << fromEarly.Width << " x " << fromEarly.Height << ", messages "
                                  << fromEarly.Messages.size();
  // Taken once: a second read is the usual one (and the file is gone).
  EXPECT_FALSE(TakeEarly(path));
}

INSTANTIATE_TEST_SUITE_P(Files, JpegEarlyPictureTest,
                         ::testing::Values(PictureCase{"color", "flower.jpg", Options24},
                                           PictureCase{"gray", "hopper_gray.jpg", Options24},
                                           PictureCase{"grayload", "rgb.jpg", OptionsGray},
                                           PictureCase{"onepass", "flower.jpg", [] { return Options8(0); }},
                                           PictureCase{"twopass", "rgb.jpg", [] { return Options8(1); }},
                                           PictureCase{"cmyk", "pil_sample_cmyk.jpg", Options24},
                                           PictureCase{"cmyk8", "pil_sample_cmyk.jpg", [] { return Options8(1); }},
                                           PictureCase{"cmykgray", "pil_sample_cmyk.jpg", OptionsGray}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
  const char* name;
  const char* file;  // a corpus file, or null for the bytes below
  std::vector<BYTE> bytes;
  int answer;              // to the one question, or 0 for none
  bool hugeFrame = false;  // the corpus file with a frame of 65000 x 65000 pixels
};

class JpegEarlyFaultTest : public JpegEarlyTest, public ::testing::WithParamInterface<FaultCase> {};

std::vector<BYTE> WithHugeFrame(std::vector<BYTE> bytes) {
  const BYTE sof[] = {0xFF, 0xC0};
  auto frame = std::search(bytes.begin(), bytes.end(), std::begin(sof), std::end(sof));
  if (frame == bytes.end()) return {};
  frame[5] = frame[7] = 0xFD;  // 65000 x 65000 pixels
  frame[6] = frame[8] = 0xE8;
  return bytes;
}

// A file the early read cannot take is read again the usual way: the same messages,
// the same result, and no image where the usual read leaves none.
TEST_P(JpegEarlyFaultTest, IsShownAsTheUsualReadShowsIt) {
  const FaultCase& c = GetParam();
  std::string path = TempPath(std::string(c.name) + ".jpg");
  if (c.hugeFrame) {
    const std::vector<BYTE> bytes = WithHugeFrame(ReadFileBytes(Corpus(c.file)));
    if (bytes.empty()) GTEST_SKIP();
    WriteFileBytes(path, bytes);
  } else if (c.file) {
    path = CopyOf(c.file);
    if (path.empty()) GTEST_SKIP();
  } else if (!c.bytes.empty()) {
    WriteFileBytes(path, c.bytes);
  }
  PlacePattern(8, 8);
  if (c.answer) Headless().QueueMessageBoxAnswer(c.answer);
  const Loaded usual = ReadAndKeep(path);
  ASSERT_FALSE(usual.Messages.empty());

  PlacePattern(8, 8);
  if (c.answer) Headless().QueueMessageBoxAnswer(c.answer);
  std::optional<EarlyJpegRead> early;
  early.emplace(path, ReadOptionsOf(Options24()));
  const Loaded fromEarly = ReadAndKeep(path);
  EXPECT_EQ(fromEarly.Messages, usual.Messages);
  EXPECT_EQ(fromEarly.Result, usual.Result);
  EXPECT_TRUE(fromEarly == usual);
}

INSTANTIATE_TEST_SUITE_P(Files, JpegEarlyFaultTest,
                         ::testing::Values(FaultCase{"missing", nullptr, {}, 0},
                                           FaultCase{"truncated_no", "truncated_jpeg.jpg", {}, IDNO},
                                           FaultCase{"truncated_yes", "truncated_jpeg.jpg", {}, IDYES},
                                           FaultCase{"bitmap", nullptr, {'B', 'M', 1, 2, 3, 4, 5, 6}, 0},
                                           FaultCase{"huge", "hopper.jpg", {}, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An early read made with other reading options than the window's, or for another
// file, is dropped: the file is read the usual way, with the window's options.
TEST_F(JpegEarlyTest, OtherOptionsOrAnotherFileAreNotTaken) {
  const std::string path = CopyOf("flower.jpg");
  const std::string other = CopyOf("hopper.jpg");
  if (path.empty() || other.empty()) GTEST_SKIP();
  const Loaded color = ReadAndKeep(path);

  std::optional<EarlyJpegRead> early;
  early.emplace(path, ReadOptionsOf(OptionsGray()));
  EXPECT_TRUE(ReadAndKeep(path) == color);

  early.emplace(other, ReadOptionsOf(Options24()));
  EXPECT_TRUE(ReadAndKeep(path) == color);
  EXPECT_FALSE(TakeEarly(other));
}

// Cancelled while the early read still waits for its data (a pipe that delivers the
// first part of the file, then nothing; read as the converter may read one): no
// message but the question, no image, and the read's thread is stopped.
TEST_F(JpegEarlyTest, CancelWhileTheEarlyReadRunsLeavesNoImage) {
  const std::vector<BYTE> bytes = ReadFileBytes(Corpus("flower.jpg"));
  if (bytes.empty()) GTEST_SKIP();
  const std::string path = TempPath("pipe.jpg");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const int writer = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  const size_t part = bytes.size() / 2;  // well within a pipe's buffer
  ASSERT_EQ(::write(writer, bytes.data(), part), static_cast<ssize_t>(part));

  std::optional<EarlyJpegRead> early;
  early.emplace(path, ReadOptionsOf(Options24()), false);
  Window().File.RegularFilesOnly = false;
  PlacePattern(8, 8);
  int fd = writer;
  Headless().AtPump(3, [this, &fd] {
    // The rest never comes: the read's thread meets the end of the file and stops.
    ::close(fd);
    fd = -1;
    win::input::ChooseMenuCommand(Hwnd(), CM_CANCEL);
  });
  Headless().QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Read(path), 0);
  if (fd >= 0) ::close(fd);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Are you sure you want to cancel ?"});
  EXPECT_FALSE(Window().ImageLoaded);
  EXPECT_EQ(Window().Bits, nullptr);
  EXPECT_FALSE(TakeEarly(path));
}

// The whole road from the command line: the file named there comes through the
// early read, with the caption and file state of any open.
class JpegEarlyCommandLineTest : public JpegEarlyTest {
 protected:
  void BeforeStart() override {
    const std::string from = Corpus("hopper.jpg");
    if (from.empty()) return;
    std::filesystem::create_directories(TempPath("start"));
    std::filesystem::copy_file(from, TempPath("start/hopper.jpg"));
    StartCommandLine = "start/hopper.jpg";
    Early.emplace(StartCommandLine, ReadOptionsOf(SettingsFileOptions()));
    // Gone before the window opens it: only the early read can show it.
    ::unlink(TempPath("start/hopper.jpg").c_str());
  }
  std::optional<EarlyJpegRead> Early;
};

TEST_F(JpegEarlyCommandLineTest, TheCommandLineFileComesThroughTheEarlyRead) {
  if (StartCommandLine.empty()) GTEST_SKIP();
  EXPECT_EQ(Window().ImageLoaded, 1);
  EXPECT_EQ(Window().File.Path, TempPath("start/hopper.jpg"));
  EXPECT_EQ(Caption(), "Paxim 1.5 - hopper.jpg: 128x128x16.7 Million");
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

}  // namespace
