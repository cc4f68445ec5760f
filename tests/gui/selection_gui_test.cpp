// Editing in a real window: a mouse drag over the picture draws the inverted outline,
// also while the mouse is outside the window; Crop from the Edit menu leaves the
// rectangle on the screen; the Resize dialog shows every control readably and
// resizes the picture.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>

#include "gui/dialoglayout.h"
#include "gui/harness.h"

namespace {

using gui::Kind;

constexpr int kWidth = 200, kHeight = 150;

QImage Picture() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) image.setPixel(x, y, qRgb((x * 3 + y * 5 + 17) & 255, y & 255, x & 255));
  return image;
}

// The picture with the one-pixel outline of the rectangle between two corners inverted.
QImage WithOutline(const QImage& picture, int x0, int y0, int x1, int y1) {
  QImage out = picture.copy();
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (x == x0 || x == x1 || y == y0 || y == y1) out.setPixel(x, y, out.pixel(x, y) ^ 0x00FFFFFF);
  return out;
}

void SaveShot(const QImage& shot, const char* name) {
  if (const char* dir = std::getenv("PAXIM_GUI_SHOTS"))
    shot.save(QString::fromStdString(std::string(dir) + "/" + name));
}

class EditGui : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(H.ServerRunning());
    Path = H.TempDir() + "/pic.bmp";
    ASSERT_TRUE(Image.save(QString::fromStdString(Path), "BMP"));
    ASSERT_TRUE(H.StartProgram({Path}));
    Main = H.WaitForWindow("Paxim 1.5 - pic.bmp: 200x150x16.7 Million");
    ASSERT_NE(Main, 0u) << H.ProgramOutput();
    ASSERT_TRUE(H.WaitForClientPicture(Main, Image));
    // Room on the left of the window, so that the mouse can leave it there.
    H.MoveWindow(Main, 100, 80);
    ASSERT_TRUE(gui::WaitFor([&] { return H.WindowGeometry(Main).x >= 60; }));
    const gui::Geometry window = H.WindowGeometry(Main), client = H.ClientGeometry(Main);
    ClientX = window.x + client.x;
    ClientY = window.y + client.y;
  }
  gui::Harness H;
  const QImage Image = Picture();
  std::string Path;
  gui::WindowId Main = 0;
  int ClientX = 0, ClientY = 0;  // the client area's top-left on the screen
};

TEST_F(EditGui, DragDrawsTheOutlineAndCropLeavesTheRectangle) {
  H.Move(ClientX + 20, ClientY + 30);
  H.ButtonDown();
  H.Move(ClientX + 120, ClientY + 100);
  EXPECT_TRUE(H.WaitForTitle(Main, "(101x71)")) << H.WindowTitle(Main);
  QImage shown;
  EXPECT_TRUE(H.WaitForClientPicture(Main, WithOutline(Image, 20, 30, 120, 100), &shown));
  SaveShot(H.Screenshot(Main), "selection.png");

  // Left of the window the mouse is still the drag's: the corner goes to column 0.
  H.Move(ClientX - 30, ClientY + 100);
  EXPECT_TRUE(H.WaitForTitle(Main, "(21x71)")) << H.WindowTitle(Main);
  H.ButtonUp();
  EXPECT_TRUE(H.WaitForTitle(Main, "Paxim 1.5 - pic.bmp: 200x150x16.7 Million"));
  EXPECT_TRUE(H.WaitForClientPicture(Main, WithOutline(Image, 0, 30, 20, 100), &shown));

  H.Focus(Main);
  H.Key("alt+e");
  H.Key("r");
  EXPECT_TRUE(H.WaitForTitle(Main, "Paxim 1.5 - pic.bmp*: 21x71x16.7 Million")) << H.WindowTitle(Main);
  EXPECT_TRUE(H.WaitForClientPicture(Main, Image.copy(0, 30, 21, 71), &shown));
  SaveShot(H.Screenshot(Main), "cropped.png");

  // Ctrl+Z gives the whole picture back, with the selection it had.
  H.Key("ctrl+z");
  EXPECT_TRUE(H.WaitForTitle(Main, "Paxim 1.5 - pic.bmp: 200x150x16.7 Million")) << H.WindowTitle(Main);
  EXPECT_TRUE(H.WaitForClientPicture(Main, WithOutline(Image, 0, 30, 20, 100), &shown));
  SaveShot(H.Screenshot(Main), "undone.png");
  // Ctrl+Y crops again.
  H.Key("ctrl+y");
  EXPECT_TRUE(H.WaitForTitle(Main, "Paxim 1.5 - pic.bmp*: 21x71x16.7 Million")) << H.WindowTitle(Main);
  EXPECT_TRUE(H.WaitForClientPicture(Main, Image.copy(0, 30, 21, 71), &shown));
  ASSERT_TRUE(H.Close(Main));
  // The changed picture is asked about first: No closes without saving.
  const gui::WindowId ask = H.WaitForWindow("Paxim 1.5 Confirmation");
  ASSERT_NE(ask, 0u);
  H.Focus(ask);
  H.Key("n");
  EXPECT_EQ(H.WaitForExit(), 0);
}

// A picture wider than the screen: with the mouse held still beyond the client
// area's right edge, the drag's timer keeps scrolling and the corner keeps moving.
TEST(EditGuiWide, HoldingTheMouseOutsideKeepsScrolling) {
  gui::Harness h;
  ASSERT_TRUE(h.ServerRunning());
  const std::string path = h.TempDir() + "/wide.bmp";
  QImage wide(4000, 200, QImage::Format_RGB32);
  wide.fill(qRgb(40, 90, 160));
  ASSERT_TRUE(wide.save(QString::fromStdString(path), "BMP"));
  ASSERT_TRUE(h.StartProgram({path}));
  const gui::WindowId main = h.WaitForWindow("Paxim 1.5 - wide.bmp: 4000x200x16.7 Million");
  ASSERT_NE(main, 0u) << h.ProgramOutput();
  // The window is as wide as the screen allows: move it so that its right edge, and
  // room beyond it, are on the screen.
  h.MoveWindow(main, -300, 0);
  gui::Geometry window;
  ASSERT_TRUE(gui::WaitFor([&] {
    window = h.WindowGeometry(main);
    return window.x == -300;
  }));
  const gui::Geometry client = h.ClientGeometry(main);
  const int right = window.x + client.x + client.width;
  ASSERT_LT(right, 1014);
  h.Move(100, window.y + client.y + 50);
  h.ButtonDown();
  h.Move(right + 10, window.y + client.y + 60);
  // The selection's width is in the caption "(WxH)"; it grows with every tick.
  auto width = [&] {
    const std::string t = h.WindowTitle(main);
    return t.size() > 1 && t[0] == '(' ? std::atoi(t.c_str() + 1) : 0;
  };
  int first = 0;
  ASSERT_TRUE(gui::WaitFor([&] { return (first = width()) > 0; })) << h.WindowTitle(main);
  EXPECT_TRUE(gui::WaitFor([&] { return width() >= first + 500; })) << h.WindowTitle(main);
  h.ButtonUp();
  EXPECT_TRUE(h.WaitForTitle(main, "Paxim 1.5 - wide.bmp: 4000x200x16.7 Million"));
}

// The template "TResize" (208 x 118 dialog units), as it opens for this picture.
const gui::DialogLayout ResizeLayout{208,
                                     118,
                                     {
                                         {Kind::Group, "Current Dimensions", 6, 4, 118, 30},
                                         {Kind::Text, "200", 14, 17, 40, 9},
                                         {Kind::Text, "x", 58, 17, 8, 9},
                                         {Kind::Text, "150", 70, 17, 40, 9},
                                         {Kind::Group, "New Dimensions", 6, 38, 118, 52},
                                         {Kind::Edit, "200", 14, 52, 40, 12},
                                         {Kind::Text, "x", 58, 54, 8, 9},
                                         {Kind::Edit, "150", 70, 52, 40, 12},
                                         {Kind::Check, "Preserve Aspect Ratio", 14, 72, 104, 12},
                                         {Kind::Check, "Fit to desktop", 132, 8, 70, 12},
                                         {Kind::Check, "640 x 480", 132, 22, 70, 12},
                                         {Kind::Check, "800 x 600", 132, 36, 70, 12},
                                         {Kind::Check, "1024 x 768", 132, 50, 70, 12},
                                         {Kind::Check, "1280 x 1024", 132, 64, 70, 12},
                                         {Kind::Push, "Ok", 36, 98, 52, 14},
                                         {Kind::Push, "Cancel", 120, 98, 52, 14},
                                     }};

TEST_F(EditGui, ResizeDialogIsReadableAndResizes) {
  H.Focus(Main);
  H.Key("alt+e");
  H.Key("s");
  const gui::WindowId dialog = H.WaitForWindow("Resize");
  ASSERT_NE(dialog, 0u) << H.ProgramOutput();
  QImage shot;
  const gui::Control& ok = ResizeLayout.controls[ResizeLayout.controls.size() - 2];
  ASSERT_TRUE(gui::WaitFor([&] {
    shot = H.Screenshot(dialog);
    return gui::ShowsInk(shot, ResizeLayout, ok);
  }));
  SaveShot(shot, "resize.png");
  gui::DialogCheck check(ResizeLayout);
  ASSERT_TRUE(check.FindBaseUnits(shot)) << shot.width() << " x " << shot.height();
  check.ExpectReadable(shot);

  // The new columns have the focus: typing and Enter resize with the proportions kept.
  H.Focus(dialog);
  H.Key("ctrl+a");
  H.Type("100");
  H.Key("Return");
  EXPECT_TRUE(H.WaitForWindowGone("Resize"));
  EXPECT_TRUE(H.WaitForTitle(Main, "Paxim 1.5 - pic.bmp*: 100x75x16.7 Million")) << H.WindowTitle(Main);
  // Halved: even columns, and even rows counted from the bottom (odd from the top).
  QImage half(100, 75, QImage::Format_RGB32);
  for (int y = 0; y < 75; ++y)
    for (int x = 0; x < 100; ++x) half.setPixel(x, y, Image.pixel(2 * x, 2 * y + 1));
  EXPECT_TRUE(H.WaitForClientPicture(Main, half));
}

}  // namespace
