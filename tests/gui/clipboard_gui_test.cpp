// The clipboard shared with other programs, seen through xclip: what Copy offers as
// image/png and image/bmp, a PNG another program put there pasted, a selection
// copied alone, and Paste grayed while the clipboard holds only text. A pasted PNG
// shows the pixels the same file shows when opened.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <string>

#include "gui/harness.h"

namespace {

QImage Picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 3) & 255, (x ^ y) & 255));
  return image;
}

class ClipboardGui : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(H.ServerRunning());
    const std::string path = H.TempDir() + "/pic.bmp";
    ASSERT_TRUE(Image.save(QString::fromStdString(path), "BMP"));
    ASSERT_TRUE(H.StartProgram({path}));
    Main = H.WaitForWindow("Paxim 1.5 - pic.bmp: 120x90x16.7 Million");
    ASSERT_NE(Main, 0u) << H.ProgramOutput();
    ASSERT_TRUE(H.WaitForClientPicture(Main, Image));
  }

  void EditCommand(const char* key) {
    H.Focus(Main);
    H.Key("alt+e");
    H.Key(key);
  }
  // The clipboard's content of that type, read as another program would.
  QImage ClipboardImage(const char* type) {
    int status = -1;
    const std::string bytes = H.RunTool({"xclip", "-selection", "clipboard", "-t", type, "-o"}, &status);
    if (status != 0) return QImage();
    return QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  // Waits until the clipboard offers the picture as both types.
  bool ClipboardHolds(const QImage& expected) {
    return gui::WaitFor([&] {
      return gui::SamePixels(ClipboardImage("image/png"), expected) &&
             gui::SamePixels(ClipboardImage("image/bmp"), expected);
    });
  }
  // Hands a file to xclip, which keeps serving it in the background.
  void OfferFile(const std::string& path, const char* type) {
    H.RunTool(
        {"sh", "-c", "xclip -selection clipboard -t " + std::string(type) + " -i '" + path + "' >/dev/null 2>&1"});
  }

  gui::Harness H;
  const QImage Image = Picture(120, 90);
  gui::WindowId Main = 0;
};

TEST_F(ClipboardGui, CopyOffersThePictureAsPngAndBmp) {
  EditCommand("c");
  EXPECT_TRUE(ClipboardHolds(Image));
}

TEST_F(ClipboardGui, APngFromAnotherProgramPastesAsItsPixels) {
  // Half-transparent pixels show as they would over white.
  QImage png(64, 48, QImage::Format_ARGB32);
  QImage expected(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const int a = x < 32 ? 255 : 128, r = x * 4, g = y * 5, b = 200;
      png.setPixel(x, y, qRgba(r, g, b, a));
      auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
      expected.setPixel(x, y, qRgb(over(r), over(g), over(b)));
    }
  const std::string path = H.TempDir() + "/other.png";
  ASSERT_TRUE(png.save(QString::fromStdString(path), "PNG"));
  OfferFile(path, "image/png");
  ASSERT_TRUE(gui::WaitFor([&] { return !ClipboardImage("image/png").isNull(); }));
  EditCommand("p");
  EXPECT_TRUE(H.WaitForTitle(Main, "Paxim 1.5 - Untitled*: 64x48x16.7 Million")) << H.WindowTitle(Main);
  QImage shown;
  EXPECT_TRUE(H.WaitForClientPicture(Main, expected, &shown));
  ASSERT_TRUE(H.Close(Main));
  // The changed picture is asked about first: No closes without saving.
  const gui::WindowId ask = H.WaitForWindow("Paxim 1.5 Confirmation");
  ASSERT_NE(ask, 0u);
  H.Focus(ask);
  H.Key("n");
  EXPECT_EQ(H.WaitForExit(), 0);

  // The same file opened from disk shows the same pixels.
  ASSERT_TRUE(H.StartProgram({path}));
  const gui::WindowId opened = H.WaitForWindow("Paxim 1.5 - other.png: 64x48x16.7 Million");
  ASSERT_NE(opened, 0u) << H.ProgramOutput();
  EXPECT_TRUE(H.WaitForClientPicture(opened, expected, &shown));
}

TEST_F(ClipboardGui, CopyingASelectionPutsJustThatRectangleThere) {
  const gui::Geometry window = H.WindowGeometry(Main), client = H.ClientGeometry(Main);
  const int x = window.x + client.x, y = window.y + client.y;
  H.Move(x + 10, y + 20);
  H.ButtonDown();
  H.Move(x + 49, y + 44);
  ASSERT_TRUE(H.WaitForTitle(Main, "(40x25)")) << H.WindowTitle(Main);
  H.ButtonUp();
  ASSERT_TRUE(H.WaitForTitle(Main, "Paxim 1.5 - pic.bmp: 120x90x16.7 Million"));
  EditCommand("c");
  EXPECT_TRUE(ClipboardHolds(Image.copy(10, 20, 40, 25)));
}

// The Edit menu's dark ink: the grayed Paste item has none.
int DarkPixels(const QImage& menu) {
  int dark = 0;
  for (int y = 0; y < menu.height(); ++y)
    for (int x = 0; x < menu.width(); ++x) dark += qGray(menu.pixel(x, y)) < 80;
  return dark;
}

TEST_F(ClipboardGui, PasteIsGrayedWhileTheClipboardHoldsOnlyText) {
  const std::string text = H.TempDir() + "/words.txt";
  H.RunTool({"sh", "-c", "printf 'just words' > '" + text + "'"});
  const std::string png = H.TempDir() + "/small.png";
  ASSERT_TRUE(Picture(8, 8).save(QString::fromStdString(png), "PNG"));

  // The open Edit menu, once for each content of the clipboard.
  auto menuWith = [&](const std::string& path, const char* type) {
    OfferFile(path, type);
    gui::WaitFor([&] {
      int status = -1;
      H.RunTool({"xclip", "-selection", "clipboard", "-t", type, "-o"}, &status);
      return status == 0;
    });
    H.Focus(Main);
    H.Key("alt+e");
    QImage shot;
    gui::WaitFor([&] {
      for (gui::WindowId w : H.VisibleWindows())
        if (w != Main && H.WindowGeometry(w).height > 100) shot = H.Screenshot(w);
      return !shot.isNull();
    });
    H.Key("Escape");
    H.Key("Escape");
    return shot;
  };
  const QImage textMenu = menuWith(text, "text/plain");
  const QImage imageMenu = menuWith(png, "image/png");
  ASSERT_FALSE(textMenu.isNull());
  ASSERT_FALSE(imageMenu.isNull());
  if (const char* dir = std::getenv("PAXIM_GUI_SHOTS")) {
    textMenu.save(QString::fromStdString(std::string(dir) + "/edit-menu-text.png"));
    imageMenu.save(QString::fromStdString(std::string(dir) + "/edit-menu-image.png"));
  }
  EXPECT_LT(DarkPixels(textMenu), DarkPixels(imageMenu));

  // Chosen anyway while only text is there, Paste changes nothing.
  menuWith(text, "text/plain");
  EditCommand("p");
  EditCommand("c");
  EXPECT_TRUE(ClipboardHolds(Image));
  EXPECT_EQ(H.WindowTitle(Main), "Paxim 1.5 - pic.bmp: 120x90x16.7 Million");
}

}  // namespace
