// The program's first window on a real X server: its title, size and light-gray
// client area, its menus, the About box, and a clean exit when it is closed.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/harness.h"

namespace {

constexpr QRgb kLightGray = 0xC0C0C0;

class MainWindowGui : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(H.ServerRunning()) << "Xvfb did not start";
    ASSERT_TRUE(H.StartProgram());
    Main = H.WaitForWindow("Paxim 1.5");
    ASSERT_NE(Main, 0u) << H.ProgramOutput();
  }

  // A popup (or dialog) that is visible and is neither the main window nor one of known.
  gui::WindowId WaitForNewWindow(const std::vector<gui::WindowId>& known) {
    gui::WindowId found = 0;
    gui::WaitFor([&] {
      for (gui::WindowId w : H.VisibleWindows()) {
        if (std::find(known.begin(), known.end(), w) == known.end()) {
          found = w;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  bool WaitUntilOnly(const std::vector<gui::WindowId>& windows) {
    return gui::WaitFor([&] {
      std::vector<gui::WindowId> now = H.VisibleWindows();
      std::sort(now.begin(), now.end());
      std::vector<gui::WindowId> want = windows;
      std::sort(want.begin(), want.end());
      return now == want;
    });
  }

  // Opens Help, then "&About Paxim..." by its mnemonic; the About box's window.
  gui::WindowId OpenAbout() {
    H.Focus(Main);
    const std::vector<gui::WindowId> before = H.VisibleWindows();
    H.Key("alt+h");
    if (!WaitForNewWindow(before)) return 0;
    H.Key("a");
    return H.WaitForWindow("About Paxim");
  }

  gui::Harness H;
  gui::WindowId Main = 0;
};

TEST_F(MainWindowGui, FirstWindowIsLightGrayBelowItsMenuBar) {
  const gui::Geometry window = H.WindowGeometry(Main);
  EXPECT_EQ(window.width, 480);
  EXPECT_EQ(window.height, 320);
  const gui::Geometry client = H.ClientGeometry(Main);
  EXPECT_EQ(client.x, 0);
  EXPECT_EQ(client.width, 480);
  // The menu bar takes one line above the client area; there are no scroll bars.
  EXPECT_GE(client.y, 15);
  EXPECT_LE(client.y, 40);
  EXPECT_EQ(client.y + client.height, 320);

  QImage image;
  const bool gray = gui::WaitFor([&] {
    image = H.ClientImage(Main);
    if (image.size() != QSize(client.width, client.height)) return false;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) != kLightGray) return false;
    return true;
  });
  EXPECT_TRUE(gray) << "client not all light gray; first pixel " << std::hex << image.pixel(0, 0);
  // The bar itself is drawn by the style, not in the client's gray.
  const QImage whole = H.Screenshot(Main);
  ASSERT_FALSE(whole.isNull());
  EXPECT_NE(whole.pixel(whole.width() - 2, client.y / 2) & 0xFFFFFF, kLightGray);
}

TEST_F(MainWindowGui, FourMenusOpenFromTheirMnemonicsInBarOrder) {
  const gui::Geometry window = H.WindowGeometry(Main);
  const gui::Geometry client = H.ClientGeometry(Main);
  int previousX = window.x - 1;
  for (const char* key : {"alt+f", "alt+e", "alt+o", "alt+h"}) {
    SCOPED_TRACE(key);
    H.Focus(Main);
    H.Key(key);
    const gui::WindowId popup = WaitForNewWindow({Main});
    ASSERT_NE(popup, 0u) << "no menu opened";
    const gui::Geometry g = H.WindowGeometry(popup);
    // Each popup drops from its own title on the bar, left to right.
    EXPECT_GT(g.x, previousX);
    EXPECT_LT(g.x, window.x + window.width);
    EXPECT_NEAR(g.y, window.y + client.y, 4);
    EXPECT_GT(g.height, 2 * 10);
    previousX = g.x;
    H.Key("Escape");
    H.Key("Escape");
    ASSERT_TRUE(WaitUntilOnly({Main}));
  }
}

// The button of the About box: the one thing drawn in the lower part of the box.
QRect ButtonIn(const QImage& box) {
  const QRgb background = box.pixel(2, box.height() - 2) & 0xFFFFFF;
  QRect found;
  for (int y = box.height() * 2 / 3; y < box.height(); ++y)
    for (int x = 0; x < box.width(); ++x)
      if ((box.pixel(x, y) & 0xFFFFFF) != background) found |= QRect(x, y, 1, 1);
  return found;
}

TEST_F(MainWindowGui, AboutBoxClosesWithClickToContinue) {
  const gui::WindowId about = OpenAbout();
  ASSERT_NE(about, 0u) << H.ProgramOutput();
  const gui::Geometry box = H.WindowGeometry(about);
  QRect button;
  ASSERT_TRUE(gui::WaitFor([&] {
    const QImage shot = H.Screenshot(about);
    if (shot.isNull()) return false;
    button = ButtonIn(shot);
    return button.width() > 40 && button.height() > 10;
  }));
  H.Click(box.x + button.center().x(), box.y + button.center().y());
  EXPECT_TRUE(H.WaitForWindowGone("About Paxim"));
  EXPECT_TRUE(H.ProgramRunning());
  EXPECT_TRUE(WaitUntilOnly({Main}));
}

// Its button's mnemonic, then Escape.
TEST_F(MainWindowGui, AboutBoxClosesWithItsButtonsMnemonicAndWithEscape) {
  for (const char* keys : {"alt+c", "Escape"}) {
    SCOPED_TRACE(keys);
    const gui::WindowId about = OpenAbout();
    ASSERT_NE(about, 0u) << H.ProgramOutput();
    H.Focus(about);
    H.Key(keys);
    EXPECT_TRUE(H.WaitForWindowGone("About Paxim"));
    EXPECT_TRUE(H.ProgramRunning());
  }
}

TEST_F(MainWindowGui, HelpViewerClosesWithEscapeAndWithCtrlW) {
  for (const char* keys : {"Escape", "ctrl+w"}) {
    SCOPED_TRACE(keys);
    H.Focus(Main);
    H.Key("alt+h");
    ASSERT_NE(WaitForNewWindow({Main}), 0u);
    H.Key("c");
    const gui::WindowId help = H.WaitForWindow("Help - PAXIM.HLP");
    ASSERT_NE(help, 0u) << H.ProgramOutput();
    H.Focus(help);
    H.Key(keys);
    EXPECT_TRUE(H.WaitForWindowGone("Help - PAXIM.HLP"));
  }
  EXPECT_TRUE(H.ProgramRunning());
}

TEST_F(MainWindowGui, ResizedFromOutsideWithoutAnImageItSnapsBackTo480x320) {
  H.Resize(Main, 600, 420);
  // The program hears of the new size and fits the window again.
  EXPECT_TRUE(gui::WaitFor([&] {
    const gui::Geometry g = H.WindowGeometry(Main);
    return g.width == 480 && g.height == 320;
  }));
  const gui::Geometry client = H.ClientGeometry(Main);
  EXPECT_EQ(client.width, 480);
  EXPECT_EQ(client.y + client.height, 320);
  EXPECT_TRUE(H.ProgramRunning());
}

TEST_F(MainWindowGui, HelpContentsOpensTheViewerAndTheProgramStillEndsCleanly) {
  H.Focus(Main);
  H.Key("alt+h");
  ASSERT_NE(WaitForNewWindow({Main}), 0u);
  H.Key("c");
  const gui::WindowId help = H.WaitForWindow("Help - PAXIM.HLP");
  ASSERT_NE(help, 0u) << H.ProgramOutput();
  const QImage text = H.Screenshot(help);
  ASSERT_FALSE(text.isNull());
  // Closing the main window ends the program even with the viewer still open.
  ASSERT_TRUE(H.Close(Main));
  const std::optional<int> status = H.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0) << H.ProgramOutput();
}

TEST_F(MainWindowGui, ClosingTheWindowEndsTheProgramWithStatusZero) {
  ASSERT_TRUE(H.Close(Main));
  const std::optional<int> status = H.WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 0) << H.ProgramOutput();
}

}  // namespace
