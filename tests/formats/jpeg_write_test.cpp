// Writing JPEG files: the options as the written file shows them, the pixels as
// djpeg decodes them, and failed or cancelled saves that leave earlier files alone.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "app/commands.h"
#include "formats/jpeg_testing.h"
#include "platform/win/input.h"

namespace {

class JpegWriteTest : public JpegTest {
 protected:
  void SetUp() override {
    JpegTest::SetUp();
    TImageWindow& w = Window();
    w.JpegQuality = 75;
    w.SmoothFactor = 0;
    w.SamplingFactors = 155;
    w.OptimizeEntropy = 1;
    w.GrayScaleSave = 0;
  }
  // Writes the image and reads back what the file's markers say.
  JpegMarkers WriteAndInspect(const std::string& name) {
    const std::string path = TempPath(name);
    EXPECT_EQ(Write(path), 1);
    auto markers = ReadJpegMarkers(path);
    EXPECT_TRUE(markers.has_value());
    return markers.value_or(JpegMarkers{});
  }
  // Mean absolute difference per sample between the 24-bit image and a decoding.
  double MeanDifference(const PnmImage& decoded) {
    const TImageWindow& w = Window();
    double sum = 0;
    for (int y = 0; y < w.Height; ++y)
      for (int x = 0; x < w.Width; ++x) {
        const BYTE* ours = ImagePixel(x, y);
        const BYTE* theirs = decoded.Pixel(x, y);
        for (int c = 0; c < 3; ++c) sum += std::abs(int(ours[2 - c]) - int(theirs[c]));
      }
    return sum / (3.0 * w.Width * w.Height);
  }
};

// The file's frame header carries the luminance sampling asked for.
struct SamplingCase {
  int option, h, v;
};
class JpegSamplingTest : public JpegWriteTest, public ::testing::WithParamInterface<SamplingCase> {};

TEST_P(JpegSamplingTest, FrameHeaderShowsTheSampling) {
  PlacePattern(40, 24);
  Window().SamplingFactors = static_cast<std::int16_t>(GetParam().option);
  const JpegMarkers m = WriteAndInspect("sampling.jpg");
  ASSERT_EQ(m.HSampling.size(), 3u);
  EXPECT_EQ(m.HSampling[0], GetParam().h);
  EXPECT_EQ(m.VSampling[0], GetParam().v);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(m.HSampling[i], 1);
    EXPECT_EQ(m.VSampling[i], 1);
  }
  EXPECT_EQ(m.Width, 40);
  EXPECT_EQ(m.Height, 24);
  EXPECT_TRUE(m.HasJfif);
}

// 157 is 1 x 1 (no subsampling); 158 is no button's value: the library's defaults
// (2 x 2) stay.
INSTANTIATE_TEST_SUITE_P(Options, JpegSamplingTest,
                         ::testing::Values(SamplingCase{155, 2, 2}, SamplingCase{156, 2, 1}, SamplingCase{157, 1, 1},
                                           SamplingCase{158, 2, 2}));

TEST_F(JpegWriteTest, LowQualityIsNotForcedToBaseline) {
  PlacePattern(16, 16);
  Window().JpegQuality = 20;
  const JpegMarkers low = WriteAndInspect("q20.jpg");
  EXPECT_GT(*std::max_element(low.QuantEntries.begin(), low.QuantEntries.end()), 255);
  Window().JpegQuality = 75;
  const JpegMarkers normal = WriteAndInspect("q75.jpg");
  EXPECT_LE(*std::max_element(normal.QuantEntries.begin(), normal.QuantEntries.end()), 255);
  // The 75 tables are the library's standard ones scaled by one half.
  EXPECT_EQ(normal.QuantEntries.front(), 8);
}

TEST_F(JpegWriteTest, SaveGrayScaleWritesOneComponent) {
  PlacePattern(16, 16);
  Window().GrayScaleSave = 1;
  const JpegMarkers m = WriteAndInspect("gray.jpg");
  ASSERT_EQ(m.HSampling.size(), 1u);
  EXPECT_EQ(m.HSampling[0], 1);
  EXPECT_EQ(m.VSampling[0], 1);
  EXPECT_TRUE(m.HasJfif);
}

// Rows go to the file top row first, blue-green-red turned into red-green-blue.
TEST_F(JpegWriteTest, TrueColorRoundTripKeepsOrientationAndColors) {
  PlacePattern(64, 48);
  Window().JpegQuality = 95;
  const std::string path = TempPath("pattern.jpg");
  ASSERT_EQ(Write(path), 1);
  auto decoded = Djpeg(path);
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->Width, 64);
  ASSERT_EQ(decoded->Height, 48);
  EXPECT_LT(MeanDifference(*decoded), 3.0);
}

// An 8-bit image goes through its color table: a gray table gives gray pixels.
class JpegGrayTableTest : public JpegWriteTest, public ::testing::WithParamInterface<int> {};

TEST_P(JpegGrayTableTest, SixteenGrayLevelsGiveGrayPixels) {
  std::vector<RGBQUAD> table;
  for (int i = 0; i < 16; ++i) table.push_back(RGBQUAD{BYTE(i * 17), BYTE(i * 17), BYTE(i * 17), 0});
  std::vector<BYTE> pixels;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) pixels.push_back(static_cast<BYTE>(y / 2));
  PlaceImage(32, 32, 8, pixels, table);
  Window().GrayScaleSave = static_cast<std::int16_t>(GetParam());
  const std::string path = TempPath("graytable.jpg");
  ASSERT_EQ(Write(path), 1);
  auto markers = ReadJpegMarkers(path);
  ASSERT_TRUE(markers.has_value());
  EXPECT_EQ(markers->HSampling.size(), GetParam() ? 1u : 3u);
  auto decoded = Djpeg(path, "-rgb");
  ASSERT_TRUE(decoded.has_value());
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const BYTE* p = decoded->Pixel(x, y);
      ASSERT_LE(std::abs(p[0] - p[1]), 1) << x << "," << y;
      ASSERT_LE(std::abs(p[1] - p[2]), 1) << x << "," << y;
      // Top row: index 0 (black); bottom rows: index 15 (white).
      ASSERT_LE(std::abs(p[0] - (y / 2) * 17), 12) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(ColorAndGray, JpegGrayTableTest, ::testing::Values(0, 1));

// Optimized Huffman tables make the file smaller; smoothing changes the pixels;
// every combination decodes to the picture.
TEST_F(JpegWriteTest, EntropyOptimizationAndSmoothingDecode) {
  PlacePattern(96, 64);
  struct Variant {
    int optimize, smooth;
    std::string path;
  };
  std::vector<Variant> variants = {{0, 0, ""}, {1, 0, ""}, {0, 60, ""}, {1, 100, ""}};
  for (auto& v : variants) {
    Window().OptimizeEntropy = static_cast<std::int16_t>(v.optimize);
    Window().SmoothFactor = static_cast<std::int16_t>(v.smooth);
    v.path = TempPath("v" + std::to_string(v.optimize) + "_" + std::to_string(v.smooth) + ".jpg");
    ASSERT_EQ(Write(v.path), 1);
    auto decoded = Djpeg(v.path);
    ASSERT_TRUE(decoded.has_value()) << v.path;
    EXPECT_LT(MeanDifference(*decoded), 6.0) << v.path;
  }
  EXPECT_LT(ReadFileBytes(variants[1].path).size(), ReadFileBytes(variants[0].path).size());
  EXPECT_NE(Djpeg(variants[2].path)->Samples, Djpeg(variants[0].path)->Samples);
}

TEST_F(JpegWriteTest, WritingLeavesTheImageRecordAlone) {
  PlacePattern(20, 10);
  const std::vector<BYTE> before(Window().Bits, Window().Bits + Window().ImageSize);
  ASSERT_EQ(Write(TempPath("same.jpg")), 1);
  EXPECT_EQ(std::vector<BYTE>(Window().Bits, Window().Bits + Window().ImageSize), before);
  EXPECT_TRUE(Window().ImageLoaded);
}

TEST_F(JpegWriteTest, UnwritableTargetIsReported) {
  PlacePattern(8, 8);
  const std::string path = TempPath("no-such-dir/x.jpg");
  EXPECT_EQ(Write(path), 0);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Can't create '" + path + "'\nNo such file or directory."});
}

// A full disk, made by a file size limit in a child process: the library's write
// error is shown, the earlier file at the target is untouched and no temporary file
// is left.
TEST_F(JpegWriteTest, FullDiskShowsTheWriteErrorAndKeepsTheEarlierFile) {
  const std::string path = TempPath("earlier.jpg");
  const std::vector<BYTE> earlier(3000, 0x5A);
  WriteFileBytes(path, earlier);
  std::vector<BYTE> noise;
  unsigned seed = 12345;
  for (int i = 0; i < 128 * 128 * 3; ++i) noise.push_back(static_cast<BYTE>((seed = seed * 1103515245 + 12345) >> 16));
  PlaceImage(128, 128, 24, noise);
  const int failures = InChildWithFileSizeLimit(4096, [&] {
    int failures = 0;
    if (Write(path) != 0) failures |= 1;
    if (MessageTexts() != std::vector<std::string>{"Output file write error --- out of disk space?\nFile too large."})
      failures |= 2;
    if (ReadFileBytes(path) != earlier) failures |= 4;
    if (FilesInTempDir().size() != 1) failures |= 8;
    return failures;
  });
  EXPECT_EQ(failures, 0) << "1: reported success, 2: wrong message, 4: earlier file changed, 8: files left over";
}

// Cancelling a save: no message but the question, and no new file.
TEST_F(JpegWriteTest, CancelDuringSaveLeavesNoFile) {
  PlacePattern(200, 200);
  Headless().AtPump(3, [this] { win::input::ChooseMenuCommand(Hwnd(), CM_CANCEL); });
  Headless().QueueMessageBoxAnswer(IDYES);
  const std::string path = TempPath("cancelled.jpg");
  EXPECT_EQ(Write(path), 0);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Are you sure you want to cancel ?"});
  EXPECT_TRUE(FilesInTempDir().empty());
  EXPECT_TRUE(Window().ImageLoaded);
}

TEST_F(JpegWriteTest, CancelDuringSaveKeepsTheEarlierFile) {
  const std::string path = TempPath("earlier.jpg");
  WriteFileBytes(path, {1, 2, 3});
  PlacePattern(200, 200);
  Headless().AtPump(2, [this] { win::input::ChooseMenuCommand(Hwnd(), CM_CANCEL); });
  Headless().QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Write(path), 0);
  EXPECT_EQ(ReadFileBytes(path), (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(FilesInTempDir().size(), 1u);
}

// The road of "Save as" with the JPEG entry, then "Save" to the same file.
TEST_F(JpegWriteTest, SaveAsCommandWritesAJpegFile) {
  PlacePattern(32, 32);
  const std::string path = TempPath("saved.jpg");
  Headless().QueueFileDialogAnswer({path, 1});
  Command(CM_FILESAVEAS);
  auto decoded = Djpeg(path);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->Width, 32);
  EXPECT_EQ(Window().File.Format, 1);
  EXPECT_EQ(Window().File.LastPath, path);
}

}  // namespace
