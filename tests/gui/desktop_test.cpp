// The window on a real desktop, bare and under a window manager: the frame of a
// large picture's window stays on the screen, maximizing keeps the bars inside the
// window, pictures that overflow one way show their last row or column, keys and the
// wheel scroll, a fit without Auto-resize keeps the window's size, a tiny picture
// keeps every menu reachable, and a scaled desktop scales the dialogs but not the
// picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>

#include "gui/configurelog.h"
#include "gui/harness.h"
#include "gui/picture.h"

namespace {

using gui::Desktop;
using gui::Geometry;
using gui::WindowId;

constexpr int kScreenWidth = 1024, kScreenHeight = 768;

std::string Caption(const std::string& name, int width, int height) {
  return "Paxim 1.5 - " + name + ": " + std::to_string(width) + "x" + std::to_string(height) + "x16.7 Million";
}

class DesktopGui : public ::testing::TestWithParam<Desktop> {
 protected:
  DesktopGui() : H(GetParam()) {}

  // Starts the program on a picture of that size; its window once the picture shows.
  WindowId Open(int width, int height, const std::map<std::string, std::string>& env = {}) {
    const std::string name = "p" + std::to_string(width) + "x" + std::to_string(height) + ".bmp";
    Picture = gui::WritePicture(H.TempDir() + "/" + name, width, height);
    if (!H.StartProgram({H.TempDir() + "/" + name}, env)) return 0;
    const WindowId main = H.WaitForWindow(Caption(name, width, height));
    if (main) {
      // Settled: the top-left pixel of the picture is shown.
      gui::WaitFor([&] {
        const QImage shot = H.ClientImage(main);
        return !shot.isNull() && (shot.pixel(0, 0) & 0xFFFFFF) == (gui::PixelAt(0, 0) & 0xFFFFFF);
      });
    }
    return main;
  }

  // Starts the program without a picture and opens a JPEG of that size through
  // File > Open (its first filter); the window once the picture's caption shows.
  WindowId OpenFromMenu(int width, int height) {
    const std::string name = "m" + std::to_string(width) + "x" + std::to_string(height) + ".jpg";
    const std::string path = H.TempDir() + "/" + name;
    if (!gui::WritePicture(H.TempDir() + "/source.bmp", width, height).save(QString::fromStdString(path), "JPEG", 95))
      return 0;
    if (!H.StartProgram()) return 0;
    const WindowId main = H.WaitForWindow("Paxim 1.5");
    if (!main) return 0;
    H.Focus(main);
    H.Key("alt+f");
    if (!gui::WaitFor([&] { return H.VisibleWindows().size() > 1; })) return 0;
    H.Key("o");
    const WindowId dialog = H.WaitForWindow("Open File");
    if (!dialog) return 0;
    H.Focus(dialog);
    H.Type(path);
    H.Key("Return");
    return H.WaitForWindow(Caption(name, width, height));
  }

  // Where in the picture the client area's pixel (x, y) comes from; (-1, -1) when the
  // screenshot fails or the pixel is not the picture's.
  QPoint Shown(WindowId main, int x, int y) {
    const QImage shot = H.ClientImage(main);
    if (shot.isNull() || !shot.valid(x, y)) return QPoint(-1, -1);
    const QPoint from = gui::WhereFrom(shot.pixel(x, y));
    if (!Picture.valid(from) || (Picture.pixel(from) & 0xFFFFFF) != (shot.pixel(x, y) & 0xFFFFFF))
      return QPoint(-1, -1);
    return from;
  }

  // Opens the About box from the Help menu and closes it again: once it has come and
  // gone, the program has handled every event that came before the keys (it takes
  // them in order), and a window manager every request the program made before the
  // box (it maps the box after them). False when the box did not come or go.
  bool RoundTrip(WindowId main) {
    H.Focus(main);
    H.Key("alt+h");
    if (!gui::WaitFor([&] { return H.VisibleWindows().size() > 1; })) return false;
    H.Key("a");
    const WindowId about = H.WaitForWindow("About Paxim");
    if (!about) return false;
    H.Focus(about);
    H.Key("alt+c");
    return H.WaitForWindowGone("About Paxim");
  }

  bool InsideScreen(const Geometry& g) {
    return g.x >= 0 && g.y >= 0 && g.x + g.width <= kScreenWidth && g.y + g.height <= kScreenHeight;
  }

  // Every child of the window (client, bars, menu rows) lies inside it.
  bool ChildrenInside(WindowId main) {
    const Geometry outer = H.WindowGeometry(main);
    const std::string tree = H.RunTool({"xwininfo", "-children", "-id", std::to_string(main)});
    const std::regex child(R"re(\n\s+(0x[0-9a-fA-F]+) ")re");
    bool inside = true;
    for (auto it = std::sregex_iterator(tree.begin(), tree.end(), child); it != std::sregex_iterator(); ++it) {
      const Geometry g = H.WindowGeometry(std::stoul((*it)[1].str(), nullptr, 16));
      inside = inside && g.x >= outer.x && g.y >= outer.y && g.x + g.width <= outer.x + outer.width &&
               g.y + g.height <= outer.y + outer.height;
    }
    return inside;
  }

  gui::Harness H;
  QImage Picture;
};

TEST_P(DesktopGui, ALargePicturesWindowWithItsFrameLiesInsideTheScreen) {
  ASSERT_TRUE(H.ServerRunning());
  const WindowId main = Open(4000, 3000);
  ASSERT_NE(main, 0u) << H.ProgramOutput();
  Geometry frame;
  EXPECT_TRUE(gui::WaitFor([&] {
    frame = H.FrameGeometry(main);
    return InsideScreen(frame) && frame.width >= kScreenWidth - 8 && frame.height >= kScreenHeight - 8;
  })) << frame.x
      << "," << frame.y << " " << frame.width << "x" << frame.height;
  EXPECT_TRUE(ChildrenInside(main));
  ASSERT_TRUE(H.Close(main));
  EXPECT_EQ(H.WaitForExit(), 0);
}

// The first window of a run, before any frame was seen, fits a small picture exactly:
// no scroll bar, nothing of the window beside or below the client area; and it gets
// there without giving way to the frame first (no size that it comes back from).
TEST_P(DesktopGui, TheFirstWindowOfARunFitsASmallPictureExactly) {
  ASSERT_TRUE(H.ServerRunning());
  struct Case {
    int width, height;
    bool fromMenu;  // File > Open; otherwise named on the command line
  };
  for (const Case c : {Case{400, 300, false}, Case{100, 80, false}, Case{400, 300, true}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.fromMenu ? " from File > Open" : ""));
    gui::ConfigureLog sizes(H);
    ASSERT_TRUE(sizes.Listening());
    const WindowId main = c.fromMenu ? OpenFromMenu(c.width, c.height) : Open(c.width, c.height);
    ASSERT_NE(main, 0u) << H.ProgramOutput();
    Geometry window, client;
    auto exact = [&] {
      window = H.WindowGeometry(main);
      client = H.ClientGeometry(main);
      return client.width == c.width && client.height == c.height && window.width == client.x + client.width &&
             window.height == client.y + client.height;
    };
    EXPECT_TRUE(gui::WaitFor(exact));
    // And it stays so once the program and the window manager have handled all that
    // came after.
    ASSERT_TRUE(RoundTrip(main));
    EXPECT_TRUE(exact()) << "window " << window.width << "x" << window.height << ", client " << client.x << ","
                         << client.y << " " << client.width << "x" << client.height;
    if (!c.fromMenu) {
      EXPECT_EQ(Shown(main, c.width - 1, c.height - 1), QPoint(c.width - 1, c.height - 1));
    }
    // The window as the screen has it: the window manager's frame, or the window itself.
    const std::string tree = H.RunTool({"xwininfo", "-tree", "-id", std::to_string(main)});
    std::smatch parent;
    const bool framed = H.HasWindowManager() &&
                        std::regex_search(tree, parent, std::regex(R"re(Parent window id: (0x[0-9a-fA-F]+))re"));
    const WindowId outer = framed ? std::stoul(parent[1].str(), nullptr, 16) : main;
    ASSERT_TRUE(sizes.Sync());
    std::vector<std::string> seen = sizes.SizesOf(outer);
    std::string shown;
    for (const std::string& s : seen) shown += s + " ";
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "sizes " << shown;
    ASSERT_TRUE(H.Close(main));
    ASSERT_EQ(H.WaitForExit(), 0);
  }
}

TEST_P(DesktopGui, PicturesThatOverflowOneWayShowTheirLastRowOrColumn) {
  ASSERT_TRUE(H.ServerRunning());
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{2000, 600}, Case{1000, 1100}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const WindowId main = Open(c.width, c.height);
    ASSERT_NE(main, 0u) << H.ProgramOutput();
    const bool wide = c.width > c.height;
    // The direction that fits is shown whole: its last row (or column) on the screen.
    EXPECT_TRUE(gui::WaitFor([&] {
      const Geometry client = H.ClientGeometry(main);
      if (wide) return client.height == c.height && Shown(main, 0, c.height - 1) == QPoint(0, c.height - 1);
      return client.width == c.width && Shown(main, c.width - 1, 0) == QPoint(c.width - 1, 0);
    }));
    EXPECT_TRUE(InsideScreen(H.FrameGeometry(main)));
    ASSERT_TRUE(H.Close(main));
    ASSERT_EQ(H.WaitForExit(), 0);
  }
}

TEST_P(DesktopGui, PageDownArrowsAndTheWheelMoveTheView) {
  ASSERT_TRUE(H.ServerRunning());
  const WindowId main = Open(1500, 1400);
  ASSERT_NE(main, 0u) << H.ProgramOutput();
  H.Focus(main);
  QPoint at;
  auto moved = [&](auto condition) {
    return gui::WaitFor([&] {
      at = Shown(main, 0, 0);
      return at.x() >= 0 && condition(at);
    });
  };
  H.Key("Next");
  EXPECT_TRUE(moved([](QPoint p) { return p.y() > 100 && p.x() == 0; })) << at.x() << "," << at.y();
  const int paged = at.y();
  // The arrows move by a wheel notch (48 pixels), a step a user can see.
  H.Key("Down");
  EXPECT_TRUE(moved([&](QPoint p) { return p.y() == paged + 48; })) << at.y();
  H.Key("Right");
  EXPECT_TRUE(moved([](QPoint p) { return p.x() == 48; })) << at.x();
  const Geometry window = H.WindowGeometry(main);
  const Geometry client = H.ClientGeometry(main);
  H.Move(window.x + client.x + client.width / 2, window.y + client.y + client.height / 2);
  H.RunTool({XDOTOOL_PROGRAM, "click", "5"});
  EXPECT_TRUE(moved([&](QPoint p) { return p.y() > paged + 48; })) << at.y();
  H.Key("Home");
  EXPECT_TRUE(moved([](QPoint p) { return p.y() == 0; })) << at.y();
  ASSERT_TRUE(H.Close(main));
  EXPECT_EQ(H.WaitForExit(), 0);
}

TEST_P(DesktopGui, AFitWithoutAutoResizeLeavesTheWindowSizeAlone) {
  ASSERT_TRUE(H.ServerRunning());
  const WindowId main = Open(1500, 1400);
  ASSERT_NE(main, 0u) << H.ProgramOutput();
  // The window manager may still be framing the new window: measure once it has
  // settled, when a round trip through the program and the window manager leaves
  // the window as it was.
  Geometry fitted;
  ASSERT_TRUE(gui::WaitFor([&] {
    const Geometry before = H.WindowGeometry(main);
    if (!RoundTrip(main)) return false;
    fitted = H.WindowGeometry(main);
    return fitted == before;
  }));
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE(turn);
    // Options > Auto-resize toggles the option and fits the window again.
    H.Focus(main);
    H.Key("alt+o");
    ASSERT_TRUE(gui::WaitFor([&] { return H.VisibleWindows().size() > 1; }));
    H.Key("a");
    ASSERT_TRUE(gui::WaitFor([&] { return H.VisibleWindows().size() == 1; }));
    // After the toggle and any resize it made.
    ASSERT_TRUE(RoundTrip(main));
    const Geometry now = H.WindowGeometry(main);
    EXPECT_EQ(now.width, fitted.width);
    EXPECT_EQ(now.height, fitted.height);
  }
  ASSERT_TRUE(H.Close(main));
  EXPECT_EQ(H.WaitForExit(), 0);
}

TEST_P(DesktopGui, ATinyPicturesWindowKeepsEveryMenuReachable) {
  ASSERT_TRUE(H.ServerRunning());
  const WindowId main = Open(1, 1);
  ASSERT_NE(main, 0u) << H.ProgramOutput();
  const Geometry window = H.WindowGeometry(main);
  const Geometry client = H.ClientGeometry(main);
  EXPECT_GE(client.width, 1);
  // The menu bar wrapped onto rows above the client area: each menu drops from its
  // own title inside the window.
  for (const char* key : {"alt+f", "alt+e", "alt+o", "alt+h"}) {
    SCOPED_TRACE(key);
    H.Focus(main);
    H.Key(key);
    WindowId popup = 0;
    ASSERT_TRUE(gui::WaitFor([&] {
      for (WindowId w : H.VisibleWindows())
        if (w != main) popup = w;
      return popup != 0;
    }));
    const Geometry g = H.WindowGeometry(popup);
    EXPECT_GE(g.x, window.x);
    EXPECT_LT(g.x, window.x + window.width);
    EXPECT_GT(g.y, window.y);
    EXPECT_LE(g.y, window.y + client.y);
    H.Key("Escape");
    H.Key("Escape");
    ASSERT_TRUE(gui::WaitFor([&] { return H.VisibleWindows().size() == 1; }));
  }
  ASSERT_TRUE(H.Close(main));
  EXPECT_EQ(H.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopGui, ::testing::Values(Desktop::Bare, Desktop::WindowManager),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return gui::DesktopName(info.param); });

// Maximizing needs a window manager.
TEST(MaximizeGui, MaximizeAndRestoreKeepBothBarsInsideAndTheLastPixelReachable) {
  gui::Harness h(Desktop::WindowManager);
  ASSERT_TRUE(h.ServerRunning());
  const std::string path = h.TempDir() + "/big.bmp";
  const QImage picture = gui::WritePicture(path, 1500, 1400);
  ASSERT_TRUE(h.StartProgram({path}));
  const WindowId main = h.WaitForWindow(Caption("big.bmp", 1500, 1400));
  ASSERT_NE(main, 0u) << h.ProgramOutput();
  // Fitted to the screen first: one pixel less than the work area each way.
  Geometry before;
  ASSERT_TRUE(gui::WaitFor([&] {
    before = h.FrameGeometry(main);
    return before.width == kScreenWidth - 1 && before.height == kScreenHeight - 1;
  })) << before.width
      << "x" << before.height;
  auto barsInside = [&] {
    const Geometry g = h.WindowGeometry(main);
    const Geometry c = h.ClientGeometry(main);
    // Client and bars: the client's right and bottom leave room for the bars inside.
    return c.width > 0 && c.x + c.width < g.width && c.y + c.height < g.height;
  };
  ASSERT_TRUE(h.Maximize(main, true));
  EXPECT_TRUE(gui::WaitFor([&] {
    const Geometry g = h.FrameGeometry(main);
    return g.width >= kScreenWidth - 2 && barsInside();
  }));
  // End scrolls to the last rows; the bottom-right pixel of the view is the picture's
  // last row.
  // The key is sent again while waiting: one that comes before the maximized size has
  // settled scrolls within the old range.
  EXPECT_TRUE(gui::WaitFor([&] {
    h.Focus(main);
    h.Key("End");
    const QImage shot = h.ClientImage(main);
    return !shot.isNull() && gui::WhereFrom(shot.pixel(0, shot.height() - 1)).y() == 1399;
  }));
  ASSERT_TRUE(h.Maximize(main, false));
  Geometry after;
  // The restore is asked again while the window still has the maximized size: one
  // that reaches the window manager before the maximizing has settled is lost.
  int polls = 0;
  EXPECT_TRUE(gui::WaitFor([&] {
    after = h.FrameGeometry(main);
    if (after.width >= kScreenWidth - 2 && ++polls % 25 == 0) h.Maximize(main, false);
    return after.width < kScreenWidth && after.x >= 0 && after.y >= 0 && after.x + after.width <= kScreenWidth &&
           after.y + after.height <= kScreenHeight && barsInside();
  })) << after.x
      << "," << after.y << " " << after.width << "x" << after.height;
  ASSERT_TRUE(h.Close(main));
  EXPECT_EQ(h.WaitForExit(), 0);
}

}  // namespace

namespace {

// A scaled desktop (QT_SCALE_FACTOR) makes the dialogs larger, and the picture
// still shows one image pixel per screen pixel.
TEST(ScaledDesktopGui, DialogsGrowWithTheScaleAndThePictureStaysPixelExact) {
  gui::Harness h;
  ASSERT_TRUE(h.ServerRunning());
  const std::string path = h.TempDir() + "/small.bmp";
  const QImage picture = gui::WritePicture(path, 64, 48);
  auto aboutWidth = [&](const std::map<std::string, std::string>& env) {
    if (!h.StartProgram({path}, env)) return 0;
    const WindowId main = h.WaitForWindow(Caption("small.bmp", 64, 48));
    if (!main) return 0;
    QImage shown;
    EXPECT_TRUE(h.WaitForClientPicture(main, picture, &shown)) << shown.width() << "x" << shown.height();
    h.Focus(main);
    h.Key("alt+h");
    gui::WaitFor([&] { return h.VisibleWindows().size() > 1; });
    h.Key("a");
    const WindowId about = h.WaitForWindow("About Paxim");
    const int width = about ? h.WindowGeometry(about).width : 0;
    if (about) {
      h.Focus(about);
      h.Key("alt+c");
      h.WaitForWindowGone("About Paxim");
    }
    h.Close(main);
    EXPECT_EQ(h.WaitForExit(), 0);
    return width;
  };
  const int plain = aboutWidth({});
  const int scaled = aboutWidth({{"QT_SCALE_FACTOR", "2"}});
  ASSERT_GT(plain, 0);
  EXPECT_GT(scaled, plain * 3 / 2) << plain << " then " << scaled;
}

// On a display of 256 colors (an 8-bit server) the program says plainly that it
// cannot paint there and how to try its 256-color mode instead.
TEST(PaletteDisplayGui, AnEightBitServerIsRefusedWithOneClearMessage) {
  gui::Harness h(Desktop::Bare, 8);
  ASSERT_TRUE(h.ServerRunning());
  ASSERT_TRUE(h.StartProgram());
  EXPECT_EQ(h.WaitForExit(), 1);
  EXPECT_NE(h.ProgramOutput().find("PAXIM_DISPLAY_BITS=8"), std::string::npos) << h.ProgramOutput();
  EXPECT_TRUE(h.WaitForWindowGone("Paxim 1.5"));
}

}  // namespace
