// Shrink-on-load: a JPEG read for a filtered --fit or --resize that shrinks it is
// decoded at a reduced scale, and the result stays close to the one from the whole
// picture (under 2 levels on average, up to 16 at sharp edges); other reads decode
// every pixel.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli_support.h"
#include "formats/formattable.h"

namespace clitest {
namespace {

class ShrinkOnLoadTest : public ConvertTest {
 protected:
  // The rows of a 24-bit BMP the converter wrote, as the window loads them.
  std::vector<BYTE> Pixels(const std::string& path) {
    if (!Load(path)) return {};
    return std::vector<BYTE>(Window().Bits, Window().Bits + Window().ImageSize);
  }
  static int Largest(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
  }
  static double Mean(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
  }
};

TEST_F(ShrinkOnLoadTest, ReducedReadsStayCloseToWholeReads) {
  const std::string input = TempPath("big.jpg");
  ASSERT_TRUE(MakePicture(input, FormatJpeg, 1280, 960));
  const struct {
    std::vector<std::string> options;
  } cases[] = {
      {{"--fit", "200x200", "--filter", "lanczos"}},
      {{"--resize", "300x100", "--filter", "triangle"}},
      {{"--fit", "150x300", "--filter=lanczos"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> reduced = c.options, whole = c.options;
    reduced.insert(reduced.end(), {input, TempPath("reduced.bmp")});
    // A crop first reads the whole picture.
    whole.insert(whole.begin(), {"--crop", "0,0,1280,960"});
    whole.insert(whole.end(), {input, TempPath("whole.bmp")});
    ASSERT_EQ(RunConvert(reduced).status, 0) << c.options[0];
    ASSERT_EQ(RunConvert(whole).status, 0) << c.options[0];
    const std::vector<BYTE> a = Pixels(TempPath("reduced.bmp")), b = Pixels(TempPath("whole.bmp"));
    ASSERT_EQ(a.size(), b.size()) << c.options[0];
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b) << c.options[0] << ": the reduced read was not taken";
    // The library's reduced transforms differ most at the picture's sharp edges.
    EXPECT_LE(Largest(a, b), 16) << c.options[0];
    EXPECT_LE(Mean(a, b), 2.0) << c.options[0];
  }
}

// The target is the upright picture's: a photo stored turned (orientation 6) is read
// at the scale its upright size needs. Here no reduced read is at least twice a
// 300 x 50 upright target, so the file is read whole.
TEST_F(ShrinkOnLoadTest, ATurnedPhotoIsReducedForItsUprightSize) {
  const std::string input = TempPath("turned.jpg");
  ASSERT_TRUE(MakePicture(input, FormatJpeg, 1280, 960));
  const std::string tag = "exiftool -q -n -Orientation=6 -overwrite_original '" + input + "' >/dev/null 2>&1";
  if (std::system(tag.c_str()) != 0) GTEST_SKIP() << "exiftool is missing";
  ASSERT_EQ(RunConvert({"--resize", "300x50", "--filter", "lanczos", input, TempPath("reduced.bmp")}).status, 0);
  ASSERT_EQ(
      RunConvert({"--crop", "0,0,960,1280", "--resize", "300x50", "--filter", "lanczos", input, TempPath("whole.bmp")})
          .status,
      0);
  const std::vector<BYTE> a = Pixels(TempPath("reduced.bmp")), b = Pixels(TempPath("whole.bmp"));
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

// The nearest filter, the box, an enlargement, 8-bit and gray loading read every pixel:
// the same file as with a crop first.
TEST_F(ShrinkOnLoadTest, OtherReadsDecodeThePictureWhole) {
  const std::string input = TempPath("big.jpg");
  ASSERT_TRUE(MakePicture(input, FormatJpeg, 640, 480));
  const std::vector<std::vector<std::string>> cases = {
      {"--fit", "100x100"},
      {"--fit", "100x100", "--filter", "box"},
      {"--resize", "400x300", "--filter", "lanczos"},
      {"--8bit", "--fit", "100x100", "--filter", "lanczos"},
      {"--gray-load", "--fit", "100x100", "--filter", "lanczos"},
  };
  for (const auto& options : cases) {
    std::vector<std::string> plain = options, cropped = options;
    plain.insert(plain.end(), {input, TempPath("plain.bmp")});
    cropped.insert(cropped.begin(), {"--crop", "0,0,640,480"});
    cropped.insert(cropped.end(), {input, TempPath("cropped.bmp")});
    ASSERT_EQ(RunConvert(plain).status, 0);
    ASSERT_EQ(RunConvert(cropped).status, 0);
    EXPECT_EQ(ReadFileBytes(TempPath("plain.bmp")), ReadFileBytes(TempPath("cropped.bmp"))) << options[0];
  }
}

}  // namespace
}  // namespace clitest
