// The animation writers (GIF 89a, APNG, animated WebP): files read back by Pillow keep
// the frame count, every delay, the loop count and the composited frames' pixels
// (exactly, or within the color cube's error for GIF frames of many colors); a save
// reports its progress by frames, and a cancel or an unreadable frame leaves no file.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/animation/animation.h"
#include "formats/animation/changedrect.h"
#include "formats/animation/frameprogress.h"
#include "formats/formattable.h"
#include "tests/support/fixture.h"

namespace {

using Frame = std::vector<BYTE>;  // RGBA, top row first

// Frames held in memory, composited by copying; optionally one that cannot be read.
class MemoryFrames final : public AnimationSource {
 public:
  MemoryFrames(LONG width, LONG height, std::vector<Frame> frames, std::vector<int> delays, int plays,
               int unreadable = -1)
      : Frames_(std::move(frames)), Unreadable_(unreadable) {
    SetScreen(width, height);
    DelaysMs_ = std::move(delays);
    Plays_ = plays;
  }

 protected:
  bool CompositeNext(CodecReport&) override {
    const int k = Current() + 1;
    if (k == Unreadable_) return false;
    std::copy(Frames_[static_cast<std::size_t>(k)].begin(), Frames_[static_cast<std::size_t>(k)].end(), ScreenRow(0));
    return true;
  }
  void Restart() override {}

 private:
  std::vector<Frame> Frames_;
  int Unreadable_;
};

// Every alpha below 128 transparent, every other opaque, and transparent pixels
// all zero: what a GIF can hold, and what readers agree on for APNG and WebP.
Frame Normalized(const BYTE* rgba, std::size_t pixels, bool binaryAlpha) {
  Frame f(rgba, rgba + pixels * 4);
  for (std::size_t p = 0; p < f.size(); p += 4) {
    if (binaryAlpha) f[p + 3] = f[p + 3] >= 128 ? 255 : 0;
    if (f[p + 3] == 0) f[p] = f[p + 1] = f[p + 2] = 0;
  }
  return f;
}

struct Animation {
  LONG Width = 0, Height = 0;
  std::string Loop;  // as Pillow gives it; "-" for none
  std::vector<int> Delays;
  std::vector<Frame> Frames;
};

// The source's frames as the writers see them.
Animation FramesOf(AnimationSource& a, bool binaryAlpha) {
  Animation out{a.Width(), a.Height(), "", {}, {}};
  SilentReport quiet;
  for (int k = 0; k < a.FrameCount(); ++k) {
    EXPECT_TRUE(a.Seek(k, quiet));
    out.Delays.push_back(a.DelayMs(k));
    out.Frames.push_back(Normalized(
        a.Screen(), static_cast<std::size_t>(a.Width()) * static_cast<std::size_t>(a.Height()), binaryAlpha));
  }
  return out;
}

bool PillowAvailable() { return std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0; }

// Every frame of the file as Pillow composites it (a WebP frame's duration is known
// once it is loaded).
std::optional<Animation> ReadWithPillow(const std::string& path, const std::string& dump) {
  const std::string command =
      "/usr/bin/python3 -c \"import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "n = getattr(im, 'n_frames', 1)\n"
      "loop = im.info.get('loop')\n"
      "durations, data = [], b''\n"
      "for i in range(n):\n"
      "    im.seek(i)\n"
      "    data += im.convert('RGBA').tobytes()\n"
      "    durations.append(int(round(im.info.get('duration', 0))))\n"
      "out = open(sys.argv[2], 'wb')\n"
      "out.write(('%d %d %s\\n' % (im.size[0], im.size[1], '-' if loop is None else loop)).encode())\n"
      "out.write((' '.join(map(str, durations)) + '\\n').encode())\n"
      "out.write(data)\" " +
      path + " " + dump;
  if (std::system(command.c_str()) != 0) return std::nullopt;
  std::ifstream in(dump, std::ios::binary);
  Animation a;
  std::string header, delays;
  std::getline(in, header);
  std::getline(in, delays);
  std::istringstream(header) >> a.Width >> a.Height >> a.Loop;
  std::istringstream d(delays);
  for (int ms; d >> ms;) a.Delays.push_back(ms);
  const std::size_t bytes = static_cast<std::size_t>(a.Width) * static_cast<std::size_t>(a.Height) * 4;
  for (std::size_t k = 0; k < a.Delays.size(); ++k) {
    Frame f(bytes);
    in.read(reinterpret_cast<char*>(f.data()), static_cast<std::streamsize>(bytes));
    if (!in) return std::nullopt;
    a.Frames.push_back(Normalized(f.data(), bytes / 4, false));
  }
  return a;
}

// Pillow's loop value for a number of plays: GIF counts the plays after the first
// (and has no block for one play), APNG and WebP count every play.
std::string PillowLoop(int format, int plays) {
  if (format != FormatGif) return std::to_string(plays);
  if (plays == 1) return "-";
  return std::to_string(plays == 0 ? 0 : plays - 1);
}

// The largest difference of any sample, and the mean difference of the color samples.
struct Difference {
  int Largest[4] = {0, 0, 0, 0};
  double Mean = 0;
};
Difference Compare(const Frame& a, const Frame& b) {
  Difference d;
  long long sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int diff = std::abs(a[i] - b[i]);
    d.Largest[i % 4] = std::max(d.Largest[i % 4], diff);
    if (i % 4 != 3) sum += diff;
  }
  d.Mean = a.empty() ? 0 : static_cast<double>(sum) / static_cast<double>(a.size() / 4 * 3);
  return d;
}

// A frame of width x height whose every pixel has its own color (more than 256 of
// them), with a transparent band where transparentFrom <= x < transparentTo.
Frame Gradient(LONG width, LONG height, int shift, LONG transparentFrom = 0, LONG transparentTo = 0) {
  Frame f;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      const bool clear = x >= transparentFrom && x < transparentTo;
      f.insert(f.end(), {static_cast<BYTE>(x * 4), static_cast<BYTE>(y * 5), static_cast<BYTE>((x + y) * 2 + shift),
                         static_cast<BYTE>(clear ? 0 : 255)});
    }
  return f;
}

// A frame of few colors: a background, a square of another color at (x, y), and
// transparent pixels in the first column from row clearFrom on.
Frame Few(LONG width, LONG height, LONG sx, LONG sy, LONG clearFrom) {
  Frame f;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      const bool square = x >= sx && x < sx + 3 && y >= sy && y < sy + 3;
      const bool clear = x == 0 && y >= clearFrom;
      if (clear)
        f.insert(f.end(), {0, 0, 0, 0});
      else if (square)
        f.insert(f.end(), {200, 30, 40, 255});
      else
        f.insert(f.end(), {10, 120, 250, 255});
    }
  return f;
}

class AnimationWriteTest : public ProgramTest {
 protected:
  std::string Fixture(const std::string& name) { return ProjectRoot() + "/tests/formats/gifanim/" + name; }
  std::set<std::string> FilesInTempDir() {
    std::set<std::string> names;
    if (DIR* d = opendir(TempDir().c_str())) {
      while (dirent* e = readdir(d)) names.insert(e->d_name);
      closedir(d);
    }
    return names;
  }
  WriteResult Write(int format, AnimationSource& frames, const std::string& path, const WriteOptions& options = {}) {
    SilentReport quiet;
    return FindFileFormat(format)->writeAnimation(frames, options, path, quiet);
  }
  // Writes the source in the format and checks what Pillow reads back.
  void RoundTrip(int format, AnimationSource& source, const WriteOptions& options, int largestError = 0,
                 double meanError = 0) {
    const Animation expected = FramesOf(source, format == FormatGif);
    const std::string path = TempPath("out." + WrittenExtension(format));
    ASSERT_EQ(Write(format, source, path, options).Status, CodecStatus::Done);
    const std::optional<Animation> read = ReadWithPillow(path, TempPath("dump"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Width, expected.Width);
    EXPECT_EQ(read->Height, expected.Height);
    EXPECT_EQ(read->Loop, PillowLoop(format, source.Plays()));
    // GIF holds hundredths of a second.
    std::vector<int> delays = expected.Delays;
    if (format == FormatGif)
      for (int& d : delays) d = (d + 5) / 10 * 10;
    EXPECT_EQ(read->Delays, delays);
    ASSERT_EQ(read->Frames.size(), expected.Frames.size());
    for (std::size_t k = 0; k < expected.Frames.size(); ++k) {
      SCOPED_TRACE("frame " + std::to_string(k + 1));
      if (largestError == 0) {
        EXPECT_TRUE(read->Frames[k] == expected.Frames[k]);
        continue;
      }
      const Difference d = Compare(read->Frames[k], expected.Frames[k]);
      for (int c = 0; c < 3; ++c) EXPECT_LE(d.Largest[c], largestError) << "sample " << c;
      EXPECT_EQ(d.Largest[3], 0) << "alpha";
      EXPECT_LE(d.Mean, meanError);
    }
  }
};

WriteOptions Lossless() {
  WriteOptions o;
  o.WebpLossless = true;
  return o;
}

TEST_F(AnimationWriteTest, GifAnimationsComeBackWhole) {
  if (!PillowAvailable()) GTEST_SKIP() << "python3 with PIL is not installed";
  // Disposal 1, 2 and 3, transparency over a first frame, frames clipped to the
  // screen, interlaced frames with local colors.
  const char* fixtures[] = {"keep.gif",    "background.gif",      "previous.gif", "transparent_first.gif",
                            "clipped.gif", "interlaced_local.gif"};
  for (const char* name : fixtures) {
    for (int format : {FormatGif, FormatPng, FormatWebp}) {
      SCOPED_TRACE(std::string(name) + " to " + FindFileFormat(format)->name);
      SilentReport quiet;
      std::unique_ptr<AnimationSource> source = OpenGifAnimation(ImageSource::File(Fixture(name)), quiet);
      ASSERT_NE(source, nullptr);
      RoundTrip(format, *source, Lossless());
    }
  }
}

// Animations of the corpus: many frames, local tables, every disposal.
TEST_F(AnimationWriteTest, CorpusAnimationsComeBackWhole) {
  if (!PillowAvailable()) GTEST_SKIP() << "python3 with PIL is not installed";
  for (const char* name : {"pillow/gif/chi.gif", "pillow/gif/iss634.gif"}) {
    REQUIRE_CORPUS(path, name);
    for (int format : {FormatGif, FormatPng, FormatWebp}) {
      SCOPED_TRACE(std::string(name) + " to " + FindFileFormat(format)->name);
      SilentReport quiet;
      std::unique_ptr<AnimationSource> source = OpenGifAnimation(ImageSource::File(path), quiet);
      ASSERT_NE(source, nullptr);
      RoundTrip(format, *source, Lossless());
    }
  }
}

TEST_F(AnimationWriteTest, AGifWrittenReadsBackThroughTheProgramsOwnSource) {
  SilentReport quiet;
  std::unique_ptr<AnimationSource> source = OpenGifAnimation(ImageSource::File(Fixture("previous.gif")), quiet);
  ASSERT_NE(source, nullptr);
  const Animation expected = FramesOf(*source, true);
  const std::string path = TempPath("again.gif");
  ASSERT_EQ(Write(FormatGif, *source, path).Status, CodecStatus::Done);
  std::unique_ptr<AnimationSource> back = OpenGifAnimation(ImageSource::File(path), quiet);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Plays(), source->Plays());
  const Animation read = FramesOf(*back, true);
  EXPECT_EQ(read.Delays, expected.Delays);
  EXPECT_TRUE(read.Frames == expected.Frames);
  // 89a for an animation.
  const std::vector<BYTE> bytes = ReadFileBytes(path);
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
}

// Few colors: every format exact, including a pixel that turns transparent where
// the frame before covered it, and a frame that changes nothing.
TEST_F(AnimationWriteTest, FramesOfFewColorsAreExactInEveryFormat) {
  if (!PillowAvailable()) GTEST_SKIP() << "python3 with PIL is not installed";
  const LONG w = 9, h = 7;
  for (int plays : {1, 0, 3}) {
    for (int format : {FormatGif, FormatPng, FormatWebp}) {
      SCOPED_TRACE(std::string(FindFileFormat(format)->name) + ", plays " + std::to_string(plays));
      MemoryFrames frames(w, h, {Few(w, h, 1, 1, h), Few(w, h, 4, 2, 3), Few(w, h, 4, 2, 3), Few(w, h, 5, 4, 0)},
                          {40, 1230, 70, 100}, plays);
      RoundTrip(format, frames, Lossless());
    }
  }
}

TEST_F(AnimationWriteTest, ManyColoredFramesAreWithinTheCubesErrorInGifAndExactInApngAndLosslessWebp) {
  if (!PillowAvailable()) GTEST_SKIP() << "python3 with PIL is not installed";
  const LONG w = 60, h = 40;
  auto frames = [&] {
    return MemoryFrames(w, h, {Gradient(w, h, 0), Gradient(w, h, 40, 10, 20), Gradient(w, h, 90)}, {50, 70, 130}, 2);
  };
  {
    SCOPED_TRACE("GIF");
    MemoryFrames f = frames();
    // The cube's steps: 36 for red and green, 85 for blue; the error diffusion may
    // carry a pixel one step off (its mean error here is about 17).
    RoundTrip(FormatGif, f, {}, 85, 20);
  }
  for (int format : {FormatPng, FormatWebp}) {
    SCOPED_TRACE(FindFileFormat(format)->name);
    MemoryFrames f = frames();
    RoundTrip(format, f, Lossless());
  }
  {
    SCOPED_TRACE("lossy WebP");
    MemoryFrames f = frames();
    WriteOptions lossy;
    lossy.WebpQuality = 90;
    // The gradient's blue wraps around, an edge where lossy samples stray far; the
    // mean stays near 2.
    RoundTrip(FormatWebp, f, lossy, 255, 5);
  }
}

class RecordingReport : public SilentReport {
 public:
  void Progress(int, int, int percent) override {
    Percents.push_back(percent);
    if (CancelAt >= 0 && percent >= CancelAt) AbandonOperation();
  }
  void Message(MessageKind, const std::string& text) override { Messages.push_back(text); }
  std::vector<int> Percents;
  std::vector<std::string> Messages;
  int CancelAt = -1;
};

TEST(FrameProgress, ThePercentageIsTheFramesDoneOfAll) {
  RecordingReport outer;
  FrameProgress progress(outer, 4);
  progress.StartFrame(0);
  progress.Progress(0, 1, 50);  // half of the first frame
  progress.StartFrame(1);
  progress.Progress(1, 2, 0);  // the second of two passes of the second frame
  progress.StartFrame(3);
  progress.Progress(0, 1, 99);
  EXPECT_EQ(outer.Percents, (std::vector<int>{0, 12, 25, 37, 75, 99}));
}

TEST(ChangedRect, IsTheBoxOfThePixelsThatDiffer) {
  const LONG w = 5, h = 4;
  struct Case {
    std::vector<std::pair<LONG, LONG>> changed;  // x, y
    FrameRect expected;
  };
  const Case cases[] = {
      {{}, {0, 0, 1, 1}},                // none: the corner pixel
      {{{4, 3}}, {4, 3, 1, 1}},          // the last pixel
      {{{1, 2}, {3, 0}}, {1, 0, 3, 3}},  // two apart
      {{{0, 0}, {4, 3}}, {0, 0, 5, 4}},  // opposite corners
  };
  for (const Case& c : cases) {
    Frame before(static_cast<std::size_t>(w * h * 4), 7), after = before;
    // Only the alpha byte changes: every byte of a pixel counts.
    for (const auto& [x, y] : c.changed) after[static_cast<std::size_t>((y * w + x) * 4 + 3)] = 8;
    const FrameRect r = ChangedRect(before.data(), after.data(), w, h);
    EXPECT_EQ(std::vector<LONG>({r.X, r.Y, r.Width, r.Height}),
              std::vector<LONG>({c.expected.X, c.expected.Y, c.expected.Width, c.expected.Height}));
  }
}

// A seek reads the frames between; its percentage is the frames read of those to read.
TEST(FrameProgress, ASeekReportsTheFramesReadOfThoseToRead) {
  const LONG w = 2, h = 2;
  MemoryFrames frames(w, h, {Few(w, h, 0, 0, 9), Few(w, h, 1, 0, 9), Few(w, h, 0, 1, 9), Few(w, h, 1, 1, 0)},
                      {10, 10, 10, 10}, 0);
  RecordingReport report;
  ASSERT_TRUE(SeekWithProgress(frames, 3, report));
  EXPECT_EQ(frames.Current(), 3);
  EXPECT_EQ(report.Percents, (std::vector<int>{0, 25, 50, 75}));
  // Back to frame 1: from the start, two frames.
  report.Percents.clear();
  ASSERT_TRUE(SeekWithProgress(frames, 1, report));
  EXPECT_EQ(frames.Current(), 1);
  EXPECT_EQ(report.Percents, (std::vector<int>{0, 50}));
  // A cancel stops it where it is.
  report.CancelAt = 50;
  report.Percents.clear();
  EXPECT_THROW(SeekWithProgress(frames, 3, report), OperationAbandoned);
  EXPECT_EQ(frames.Current(), 2);
  EXPECT_FALSE(SeekWithProgress(frames, 4, report));
}

TEST_F(AnimationWriteTest, EveryWriterReportsProgressByFrames) {
  const LONG w = 60, h = 40;
  for (int format : {FormatGif, FormatPng, FormatWebp}) {
    SCOPED_TRACE(FindFileFormat(format)->name);
    MemoryFrames frames(w, h, {Gradient(w, h, 0), Gradient(w, h, 9), Gradient(w, h, 18), Gradient(w, h, 27)},
                        {10, 10, 10, 10}, 0);
    RecordingReport report;
    ASSERT_EQ(FindFileFormat(format)->writeAnimation(frames, {}, TempPath("p"), report).Status, CodecStatus::Done);
    EXPECT_TRUE(std::is_sorted(report.Percents.begin(), report.Percents.end()));
    for (int start : {0, 25, 50, 75})
      EXPECT_NE(std::find(report.Percents.begin(), report.Percents.end(), start), report.Percents.end()) << start;
  }
}

TEST_F(AnimationWriteTest, ACancelOrAnUnreadableFrameLeavesNoNewFile) {
  const LONG w = 30, h = 20;
  for (int format : {FormatGif, FormatPng, FormatWebp}) {
    SCOPED_TRACE(FindFileFormat(format)->name);
    const std::string path = TempPath("kept." + WrittenExtension(format));
    WriteFileBytes(path, {1, 2, 3});
    const std::set<std::string> before = FilesInTempDir();
    {
      MemoryFrames frames(w, h, {Gradient(w, h, 0), Gradient(w, h, 9), Gradient(w, h, 18)}, {10, 10, 10}, 0);
      RecordingReport report;
      report.CancelAt = 50;
      EXPECT_EQ(FindFileFormat(format)->writeAnimation(frames, {}, path, report).Status, CodecStatus::Cancelled);
      EXPECT_TRUE(report.Messages.empty());
    }
    EXPECT_EQ(ReadFileBytes(path), (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(FilesInTempDir(), before);
    {
      MemoryFrames frames(w, h, {Gradient(w, h, 0), Gradient(w, h, 9), Gradient(w, h, 18)}, {10, 10, 10}, 0, 2);
      RecordingReport report;
      EXPECT_EQ(FindFileFormat(format)->writeAnimation(frames, {}, path, report).Status, CodecStatus::Failed);
      EXPECT_EQ(report.Messages, (std::vector<std::string>{"Frame 3 of the animation could not be read"}));
    }
    EXPECT_EQ(ReadFileBytes(path), (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(FilesInTempDir(), before);
  }
}

}  // namespace
