// A picture larger than the screen, in a real window: the window is clamped to the
// screen, both scroll bars appear, and clicking them scrolls the picture by what the
// program decides (a line is one pixel, a page a quarter of the client area).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "gui/harness.h"

namespace {

constexpr int kWidth = 1300, kHeight = 900;

// Every pixel tells where it is: red and green the low bytes of x and y, blue their
// high nibbles.
QRgb PixelAt(int x, int y) { return qRgb(x & 255, y & 255, ((x >> 8) << 4) | (y >> 8)); }
QPoint WhereFrom(QRgb p) { return QPoint(((qBlue(p) >> 4) << 8) | qRed(p), ((qBlue(p) & 15) << 8) | qGreen(p)); }

// A 24-bit Windows bitmap of the pattern above, and the same as an image.
QImage WritePicture(const std::string& path) {
  const int rowBytes = (kWidth * 3 + 3) / 4 * 4;
  const std::uint32_t bitsSize = static_cast<std::uint32_t>(rowBytes) * kHeight;
  std::ofstream out(path, std::ios::binary);
  auto u16 = [&](std::uint32_t v) { out.put(static_cast<char>(v & 255)).put(static_cast<char>((v >> 8) & 255)); };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  u16(0x4D42);
  u32(14 + 40 + bitsSize);
  u32(0);
  u32(14 + 40);
  u32(40);
  u32(kWidth);
  u32(kHeight);
  u16(1);
  u16(24);
  for (int i = 0; i < 6; ++i) u32(0);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  std::string row(static_cast<size_t>(rowBytes), '\0');
  for (int y = kHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kWidth; ++x) {
      const QRgb p = PixelAt(x, y);
      row[static_cast<size_t>(x) * 3] = static_cast<char>(qBlue(p));
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(qGreen(p));
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(qRed(p));
      image.setPixel(x, y, p);
    }
    out.write(row.data(), rowBytes);
  }
  return image;
}

TEST(ScrollGui, BarsOfALargePictureScrollByLineAndPage) {
  gui::Harness h;
  ASSERT_TRUE(h.ServerRunning());
  const std::string path = h.TempDir() + "/big.bmp";
  const QImage picture = WritePicture(path);
  ASSERT_TRUE(h.StartProgram({path}));
  const gui::WindowId main = h.WaitForWindow("Paxim 1.5 - big.bmp: 1300x900x16.7 Million");
  ASSERT_NE(main, 0u) << h.ProgramOutput();

  // Clamped to one pixel less than the screen each way, with both bars.
  gui::Geometry window;
  ASSERT_TRUE(gui::WaitFor([&] {
    window = h.WindowGeometry(main);
    return window.width == 1023 && window.height == 767;
  })) << window.width << "x" << window.height;
  // It keeps its place, so its lower right runs past the screen: bring it into view.
  h.MoveWindow(main, 0, 0);
  ASSERT_TRUE(gui::WaitFor([&] {
    window = h.WindowGeometry(main);
    return window.x == 0 && window.y == 0;
  }));
  const gui::Geometry client = h.ClientGeometry(main);
  ASSERT_GT(client.width, 900);
  ASSERT_LT(client.width, window.width);
  ASSERT_LT(client.y + client.height, window.height);

  // The part of the picture the client area shows, by its top-left pixel; checked
  // whole against the picture.
  auto offset = [&](QPoint* at) {
    const QImage shown = h.ClientImage(main);
    if (shown.isNull()) return false;
    *at = WhereFrom(shown.pixel(0, 0));
    return gui::SamePixels(shown, picture.copy(at->x(), at->y(), shown.width(), shown.height()));
  };
  QPoint at;
  ASSERT_TRUE(gui::WaitFor([&] { return offset(&at); }));
  EXPECT_EQ(at, QPoint(0, 0));

  // The right arrow of the horizontal bar: one line, one pixel.
  const int barY = window.y + client.y + client.height + 5;
  h.Click(window.x + client.width - 5, barY);
  EXPECT_TRUE(gui::WaitFor([&] { return offset(&at) && at == QPoint(1, 0); })) << at.x() << "," << at.y();
  // The groove right of the thumb (which is long: the view shows most of the
  // picture's width): one page, a quarter of the client area's width (as measured
  // before the bars took their room).
  h.Click(window.x + client.width - 25, barY);
  EXPECT_TRUE(gui::WaitFor([&] { return offset(&at) && at.x() > 1; }));
  const int page = at.x() - 1;
  EXPECT_GE(page, client.width / 4);
  EXPECT_LE(page, window.width / 4);
  EXPECT_EQ(at.y(), 0);
  // The lower arrow of the vertical bar.
  h.Click(window.x + client.width + 5, window.y + client.y + client.height - 5);
  EXPECT_TRUE(gui::WaitFor([&] { return offset(&at) && at == QPoint(1 + page, 1); })) << at.x() << "," << at.y();
}

}  // namespace
