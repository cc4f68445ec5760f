// A view below 100% is the area average of the picture: the window's 50% and 25%
// views of corpus pictures against the same reductions made by another tool
// (tests/view/zoomref/), within one level of every channel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/view/zoom.h"
#include "tests/view/view_fixture.h"

namespace {

using viewtest::ViewTest;

struct Ppm {
  int width = 0, height = 0;
  std::vector<BYTE> rgb;  // top row first
};

// A binary PPM of 8-bit samples, as the reference files are.
Ppm ReadPpm(const std::string& path) {
  Ppm p;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> p.width >> p.height >> maxValue;
  in.get();
  if (magic != "P6" || maxValue != 255 || p.width <= 0 || p.height <= 0) return Ppm{};
  p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
  in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
  if (!in) return Ppm{};
  return p;
}

TEST_F(ViewTest, AReducedViewIsTheAreaAverageOfThePicturesPixels) {
  struct Case {
    const char* picture;    // in the corpus
    const char* reference;  // in tests/view/zoomref/
    int zoomOutSteps;
    int percent;
  };
  for (const Case c : {Case{"pillow/tga/200x32_rgb_tl_raw.tga", "200x32_rgb-50.ppm", 2, 50},
                       Case{"pillow/tga/200x32_rgb_tl_raw.tga", "200x32_rgb-25.ppm", 4, 25},
                       Case{"pillow/tga/200x32_p_tl_raw.tga", "200x32_p-50.ppm", 2, 50}}) {
    SCOPED_TRACE(c.reference);
    REQUIRE_CORPUS(path, c.picture);
    const Ppm ref = ReadPpm(ProjectRoot() + "/tests/view/zoomref/" + c.reference);
    ASSERT_GT(ref.width, 0);
    Window().AutoResize = 0;  // the window keeps its room; a reduced view would make it narrower
    Open(path);
    Command(CM_ACTUALSIZE);
    for (int i = 0; i < c.zoomOutSteps; ++i) Command(CM_ZOOMOUT);
    ASSERT_EQ(ZoomPercent(Window().View.Factor), c.percent);
    ASSERT_EQ(Window().ViewWidth(), ref.width);
    ASSERT_EQ(Window().ViewHeight(), ref.height);
    ASSERT_GE(ClientWidth(), ref.width);
    ASSERT_GE(ClientHeight(), ref.height);
    int worst = 0, off = 0;
    for (int y = 0; y < ref.height; ++y)
      for (int x = 0; x < ref.width; ++x) {
        const std::uint32_t shown = Pixel(x, y);
        const BYTE* r = &ref.rgb[(static_cast<std::size_t>(y) * ref.width + x) * 3];
        const int d[] = {static_cast<int>((shown >> 16) & 0xFF) - r[0], static_cast<int>((shown >> 8) & 0xFF) - r[1],
                         static_cast<int>(shown & 0xFF) - r[2]};
        for (const int v : d) {
          worst = std::max(worst, std::abs(v));
          off += std::abs(v) > 1 ? 1 : 0;
        }
      }
    EXPECT_LE(worst, 1);
    EXPECT_EQ(off, 0);
  }
}

}  // namespace
