// A picture larger than the screen, in a real window: the window is clamped to the
// screen, both scroll bars appear, and clicking them scrolls the picture by what the
// program decides (a line is one pixel, a page a quarter of the client area).
#include <gtest/gtest.h>

#include "gui/harness.h"
#include "gui/picture.h"

namespace {

using gui::WhereFrom;

constexpr int kWidth = 1300, kHeight = 900;

TEST(ScrollGui, BarsOfALargePictureScrollByLineAndPage) {
  gui::Harness h;
  ASSERT_TRUE(h.ServerRunning());
  const std::string path = h.TempDir() + "/big.bmp";
  const QImage picture = gui::WritePicture(path, kWidth, kHeight);
  ASSERT_TRUE(h.StartProgram({path}));
  const gui::WindowId main = h.WaitForWindow("Paxim 1.5 - big.bmp: 1300x900x16.7 Million");
  ASSERT_NE(main, 0u) << h.ProgramOutput();

  // Clamped to one pixel less than the screen each way, with both bars.
  gui::Geometry window;
  ASSERT_TRUE(gui::WaitFor([&] {
    window = h.WindowGeometry(main);
    return window.width == 1023 && window.height == 767;
  })) << window.width
      << "x" << window.height;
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
