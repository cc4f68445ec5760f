// Color transforms against lcms2's own transicc, and the profiles PNG's color chunks
// describe.
#include "formats/color/colorprofile.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/fixture.h"
#include "tests/support/wideprofile.h"

namespace {

using wideprofile::Rgb;

// Sends colors through ColorTransform and compares them with what the transicc tool gives for the
// same profile, then checks which profile, if any, comes out of PNG color metadata. This helper
// packs the colors into a single row in B, G, R order without padding, lets Rows work in place
// with one buffer as source and target, and unpacks the result to R, G, B. Tests build a transform
// with Make and must find it usable before they send colors through it.
std::vector<Rgb> ThroughTransform(const ColorTransform& t, const std::vector<Rgb>& colors) {
  std::vector<BYTE> row;
  for (const Rgb& c : colors) row.insert(row.end(), {BYTE(c[2]), BYTE(c[1]), BYTE(c[0])});
  const LONG width = static_cast<LONG>(colors.size());
  t.Rows(row.data(), width * 3, row.data(), width * 3, width, 1);
  std::vector<Rgb> out;
  for (std::size_t i = 0; i < colors.size(); ++i) out.push_back({row[i * 3 + 2], row[i * 3 + 1], row[i * 3]});
  return out;
}

void ExpectClose(const std::vector<Rgb>& got, const std::vector<Rgb>& want) {
  // A difference in size ends this helper before the loop could index past the shorter list.
  // ASSERT leaves only the helper, not the calling test.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[i][c], want[i][c], 1) << "color " << i << " channel " << c;
}

class ColorProfileTest : public ProgramTest {};

TEST_F(ColorProfileTest, WideGamutPixelsMatchTransicc) {
  const std::vector<std::uint8_t> p3 = wideprofile::DisplayP3();
  const std::string path = TempPath("p3.icc");
  // transicc takes its profile from a path, while Make below gets the same bytes from memory.
  wideprofile::WriteFile(path, p3);
  const std::vector<Rgb> want = wideprofile::Transicc(path, wideprofile::TestColors());
  // An empty result means the tool gave nothing to compare with, and the test then fails instead
  // of passing unchecked.
  ASSERT_FALSE(want.empty()) << "transicc (liblcms2-utils) did not run";
  const ColorTransform t = ColorTransform::Make(p3, {});
  ASSERT_TRUE(t);
  ExpectClose(ThroughTransform(t, wideprofile::TestColors()), want);
  // The transform changes the colors (a P3 orange is not the same sRGB orange).
  EXPECT_NE(ThroughTransform(t, {{200, 100, 50}})[0], (Rgb{200, 100, 50}));
  // The same for colors of an 8-bit picture.
  RGBQUAD colors[2] = {{50, 100, 200, 0}, {160, 200, 90, 0}};
  t.Colors(colors, 2);
  // RGBQUAD lists blue first, so the two entries are R, G, B (200, 100, 50) and (90, 200, 160).
  // The comparison relies on these being entries 9 and 11 of TestColors.
  EXPECT_NEAR(colors[0].rgbRed, want[9][0], 1);
  EXPECT_NEAR(colors[1].rgbGreen, want[11][1], 1);
}

TEST_F(ColorProfileTest, ProfilesThatCannotBeUsedMakeNoTransform) {
  EXPECT_FALSE(ColorTransform::Make({}, {}));
  EXPECT_FALSE(ColorTransform::Make(std::vector<std::uint8_t>(300, 7), {}));
  std::vector<std::uint8_t> cut = wideprofile::DisplayP3();
  // Half a profile starts like a real one, so its opening bytes alone can't reveal the damage.
  cut.resize(cut.size() / 2);
  EXPECT_FALSE(ColorTransform::Make(cut, {}));
}

// PNG stores its numbers high byte first: 100000 becomes 00 01 86 A0.
std::vector<std::uint8_t> Be32(std::initializer_list<std::uint32_t> values) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t v : values) out.insert(out.end(), {BYTE(v >> 24), BYTE(v >> 16), BYTE(v >> 8), BYTE(v)});
  return out;
}

TEST_F(ColorProfileTest, PngChunksDescribeTheirProfile) {
  PictureMetadata none;
  EXPECT_TRUE(ProfileFromPngChunks(none).empty());
  EXPECT_FALSE(HasOwnColors(none));

  PictureMetadata srgb;
  srgb.SrgbIntent = 0;
  // Intent 0 is a real value and counts as an sRGB chunk being present. The gamma of 45455 stands
  // for 1/2.2, as PNG scales it by 100000.
  srgb.Gamma = Be32({45455});
  EXPECT_EQ(ProfileFromPngChunks(srgb), SrgbProfile());
  EXPECT_FALSE(HasOwnColors(srgb));  // sRGB overrides gAMA
  // A picture already in sRGB reports no source profile, even though ProfileFromPngChunks can
  // describe one.
  EXPECT_TRUE(SourceProfileOf(srgb).empty());

  // Gamma 1.0 (linear) with sRGB's primaries: linear mid gray is sRGB 188.
  PictureMetadata linear;
  linear.Gamma = Be32({100000});
  // PNG's order is white point, red, green, blue, each as x then y and scaled by 100000, so 31270
  // is 0.3127.
  linear.Chromaticities = Be32({31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000});
  ASSERT_TRUE(HasOwnColors(linear));
  const ColorTransform t = ColorTransform::Make(SourceProfileOf(linear), {});
  ASSERT_TRUE(t);
  const Rgb mid = ThroughTransform(t, {{128, 128, 128}})[0];
  // 128 / 255 is 0.502 of full light, which the sRGB curve turns into about 0.737, and 0.737 x 255
  // is 188.
  EXPECT_NEAR(mid[0], 188, 2);
  EXPECT_NEAR(mid[1], 188, 2);
  // Gray pictures get a gray profile of the same curve.
  EXPECT_FALSE(ProfileFromPngChunks(linear, true).empty());

  PictureMetadata broken;
  broken.Gamma = Be32({0});
  EXPECT_TRUE(ProfileFromPngChunks(broken).empty());
  // The gamma is valid again, so only the zero chromaticities can make the profile come out empty.
  broken.Gamma = Be32({45455});
  broken.Chromaticities = std::vector<std::uint8_t>(32, 0);
  EXPECT_TRUE(ProfileFromPngChunks(broken).empty());
}

TEST_F(ColorProfileTest, ProfileTextNamesTheProfile) {
  PictureMetadata m;
  EXPECT_EQ(ColorProfileText(m), "none (taken as sRGB)");
  m.SrgbIntent = 0;
  EXPECT_EQ(ColorProfileText(m), "sRGB");
  // SrgbIntent is still set, so the next check also shows that an embedded profile is named ahead
  // of the sRGB chunk.
  m.Icc = wideprofile::DisplayP3();
  // Only the start of the text is compared; what follows "(ICC, " is left open.
  EXPECT_EQ(ColorProfileText(m).rfind("Display P3 (test) (ICC, ", 0), 0u) << ColorProfileText(m);
}

}  // namespace
