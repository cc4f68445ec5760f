// With "Auto-resize" on (the default), a window showing a picture fits it exactly,
// takes the picture's caption, and returns to it when resized from outside.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "gui/harness.h"

namespace {

// A 24-bit bottom-up BMP whose pixels tell their coordinates.
void WritePicture(const std::string& path, int width, int height) {
  const int row = (width * 3 + 3) / 4 * 4;
  const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * height);
  std::vector<unsigned char> f(size, 0);
  auto put16 = [&](int at, unsigned v) {
    f[at] = v & 0xFF;
    f[at + 1] = (v >> 8) & 0xFF;
  };
  auto put32 = [&](int at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &f[54 + (height - 1 - y) * row + x * 3];
      p[0] = static_cast<unsigned char>(x);
      p[1] = static_cast<unsigned char>(y);
      p[2] = 200;
    }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), size);
}

TEST(AutoResizeGui, AResizedWindowSnapsBackToThePicture) {
  gui::Harness h;
  ASSERT_TRUE(h.ServerRunning());
  const std::string picture = h.TempDir() + "/fit.bmp";
  WritePicture(picture, 200, 150);
  ASSERT_TRUE(h.StartProgram({picture}));
  const gui::WindowId main = h.WaitForWindow("Paxim 1.5 - fit.bmp: 200x150x16.7 Million");
  ASSERT_NE(main, 0u) << h.ProgramOutput();
  auto fits = [&] {
    const gui::Geometry c = h.ClientGeometry(main);
    return c.width == 200 && c.height == 150;
  };
  EXPECT_TRUE(gui::WaitFor(fits));
  EXPECT_TRUE(h.WaitForPixel(main, h.ClientGeometry(main).x + 199, h.ClientGeometry(main).y + 149,
                             (200u << 16) | (149u << 8) | 199u));

  // The server takes the new size at once; the program then sets its own again.
  const gui::Geometry fitted = h.WindowGeometry(main);
  h.Resize(main, 500, 400);
  EXPECT_TRUE(gui::WaitFor([&] {
    const gui::Geometry g = h.WindowGeometry(main);
    return g.width == fitted.width && g.height == fitted.height;
  }));
  EXPECT_TRUE(gui::WaitFor(fits)) << "client " << h.ClientGeometry(main).width << "x" << h.ClientGeometry(main).height;
  EXPECT_EQ(h.WindowTitle(main), "Paxim 1.5 - fit.bmp: 200x150x16.7 Million");
  ASSERT_TRUE(h.Close(main));
  EXPECT_EQ(h.WaitForExit(), 0);
}

}  // namespace
