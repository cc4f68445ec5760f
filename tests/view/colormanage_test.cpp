// Color Management in the window: a picture with a wide-gamut profile is shown
// through it as lcms2's transicc converts it (perceptual, black-point compensation),
// at 100% and zoomed, for 24-bit and 8-bit pictures, to the display's profile when
// the desktop publishes one; off, the file's values; the record keeps them either
// way, and Copy puts sRGB on the clipboard.
#include <gtest/gtest.h>

#include "app/commands.h"
#include "tests/support/wideprofile.h"
#include "tests/view/view_fixture.h"

namespace {

using wideprofile::Rgb;

class ColorManageTest : public viewtest::ViewTest {
 protected:
  // One row of the test colors, each 4 pixels wide and 4 high, with the P3 profile.
  void PlaceWideGamutPicture(int bits) {
    const std::vector<Rgb>& colors = wideprofile::TestColors();
    const LONG width = static_cast<LONG>(colors.size()) * 4, height = 4;
    std::vector<BYTE> pixels;
    std::vector<RGBQUAD> table;
    for (const Rgb& c : colors) table.push_back({BYTE(c[2]), BYTE(c[1]), BYTE(c[0]), 0});
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) {
        const Rgb& c = colors[static_cast<std::size_t>(x / 4)];
        if (bits == 8)
          pixels.push_back(static_cast<BYTE>(x / 4));
        else
          pixels.insert(pixels.end(), {BYTE(c[2]), BYTE(c[1]), BYTE(c[0])});
      }
    PlaceImage(width, height, bits, pixels, table);
    Window().Metadata.Icc = wideprofile::DisplayP3();
    InvalidateRect(Hwnd(), nullptr, TRUE);
    RunUntilIdle();
  }
  std::vector<Rgb> Oracle() {
    const std::string path = TempPath("p3.icc");
    wideprofile::WriteFile(path, wideprofile::DisplayP3());
    return wideprofile::Transicc(path, wideprofile::TestColors());
  }
  // The shown color of each test color's square, at view pixel (4i + 1) * zoom.
  std::vector<Rgb> Shown(int zoom = 1) {
    std::vector<Rgb> out;
    for (std::size_t i = 0; i < wideprofile::TestColors().size(); ++i) {
      const std::uint32_t p = Pixel(static_cast<int>(i * 4 + 1) * zoom, zoom);
      out.push_back({static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255), static_cast<int>(p & 255)});
    }
    return out;
  }
  static void ExpectClose(const std::vector<Rgb>& got, const std::vector<Rgb>& want, int tolerance = 1) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[i][c], want[i][c], tolerance) << "color " << i << " channel " << c;
  }
};

TEST_F(ColorManageTest, PicturesAreShownThroughTheirProfileAndOffAsTheirValues) {
  const std::vector<Rgb> want = Oracle();
  ASSERT_FALSE(want.empty()) << "transicc (liblcms2-utils) did not run";
  for (int bits : {24, 8}) {
    SCOPED_TRACE(bits);
    Window().ColorManage = 1;
    PlaceWideGamutPicture(bits);
    ExpectClose(Shown(), want);
    // Zoomed in, the same colors.
    Command(CM_ZOOMIN);
    Command(CM_ZOOMIN);
    const int zoom = static_cast<int>(Window().View.Factor);
    ExpectClose(Shown(zoom), want);
    Command(CM_ACTUALSIZE);
    // Off: the file's values, shown at once.
    Command(CM_COLORMANAGE);
    EXPECT_EQ(Window().ColorManage, 0);
    ExpectClose(Shown(), wideprofile::TestColors(), 0);
    Command(CM_COLORMANAGE);
    ExpectClose(Shown(), want);
  }
  // The record keeps the file's values.
  EXPECT_EQ(Window().ColorTable[0].rgbRed, 255);
  EXPECT_EQ(Window().ColorTable[0].rgbGreen, 0);
}

TEST_F(ColorManageTest, APictureWithoutAProfileIsShownAsItsValuesOnAnSrgbDisplay) {
  PlaceWideGamutPicture(24);
  Window().Metadata = PictureMetadata{};
  InvalidateRect(Hwnd(), nullptr, TRUE);
  RunUntilIdle();
  ExpectClose(Shown(), wideprofile::TestColors(), 0);
  EXPECT_EQ(Window().ShownTransform(), nullptr);
}

// A display that publishes its own profile: an sRGB picture goes through sRGB to it.
// With the display's profile P3, a P3 picture is shown as its values.
TEST_F(ColorManageTest, TheDisplaysProfileIsTheTarget) {
  Headless().SetDisplayColorProfile(wideprofile::DisplayP3());
  PlaceWideGamutPicture(24);
  ExpectClose(Shown(), wideprofile::TestColors(), 1);
  Window().Metadata = PictureMetadata{};
  InvalidateRect(Hwnd(), nullptr, TRUE);
  RunUntilIdle();
  const std::vector<Rgb> shown = Shown();
  // sRGB red on a P3 display is less than full P3 red.
  EXPECT_LT(shown[0][0], 250);
  EXPECT_GT(shown[0][1], 20);
}

TEST_F(ColorManageTest, CopyPutsSrgbOnTheClipboard) {
  const std::vector<Rgb> want = Oracle();
  ASSERT_FALSE(want.empty());
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    Window().ColorManage = on;
    PlaceWideGamutPicture(24);
    Command(CM_EDITCOPY);
    const std::vector<BYTE> dib = Headless().ClipboardGetDib();
    ASSERT_GT(dib.size(), sizeof(BITMAPINFOHEADER));
    const LONG width = Window().Width, rowBytes = (width * 3 + 3) & ~3;
    const BYTE* top = dib.data() + sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(3 * rowBytes);
    std::vector<Rgb> got;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const BYTE* p = top + i * 12;
      got.push_back({p[2], p[1], p[0]});
    }
    ExpectClose(got, on ? want : wideprofile::TestColors(), on ? 1 : 0);
  }
}

}  // namespace
