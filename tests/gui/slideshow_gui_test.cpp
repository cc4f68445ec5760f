// Dropped files in a real window: two files dragged from a file manager (a small
// drag source, over XDND) run as a slideshow; the "Slideshow Options" and "Contact
// Sheet Options" dialogs show every control readably.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/dialoglayout.h"
#include "gui/harness.h"
#include "gui/process.h"

namespace {

using K = gui::Kind;

// paxim.ini with the program's identity and the slideshow options given.
void WriteSettings(const std::string& dir, const std::string& options) {
  std::filesystem::create_directories(dir);
  std::ofstream ini(dir + "/paxim.ini");
  ini << "[Paxim for Windows]\nAuthor=The Paxim developers\nCopyright=Copyright (C) 2026 The Paxim developers\n"
         "Version=1.5\n[Options]\nRead8Bit=0\nAutoResize=1\n"
      << options;
}

QImage Plain(int width, int height, QRgb color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

TEST(SlideshowGui, TwoFilesDroppedFromAFileManagerRunAsASlideshow) {
  gui::Harness h;
  ASSERT_TRUE(h.ServerRunning());
  WriteSettings(h.WinDir(), "DropMode=0\nAutoSlideshow=1\nDelaySlideshow=2\nCycleSlideshow=0\n");
  // Names with spaces and non-ASCII characters, as file managers hand them over.
  const std::string first = h.TempDir() + "/erstes Bild Ü.bmp";
  const std::string second = h.TempDir() + "/second picture.bmp";
  const QImage red = Plain(60, 40, qRgb(200, 30, 30));
  const QImage blue = Plain(50, 30, qRgb(20, 40, 210));
  ASSERT_TRUE(red.save(QString::fromStdString(first), "BMP"));
  ASSERT_TRUE(blue.save(QString::fromStdString(second), "BMP"));

  ASSERT_TRUE(h.StartProgram());
  const gui::WindowId main = h.WaitForWindow("Paxim 1.5");
  ASSERT_NE(main, 0u) << h.ProgramOutput();
  const int source = gui::process::Spawn({PAXIM_DRAGSOURCE_PATH, first, second}, {{"DISPLAY", h.DisplayName()}},
                                         h.TempDir() + "/dragsource.log");
  ASSERT_GT(source, 0);
  const gui::WindowId from = h.WaitForWindow("Paxim drag source");
  ASSERT_NE(from, 0u);

  // Press on the source, carry the files over the window's client area, let go.
  const gui::Geometry s = h.WindowGeometry(from);
  const gui::Geometry m = h.WindowGeometry(main);
  const gui::Geometry c = h.ClientGeometry(main);
  const int toX = m.x + c.x + c.width / 2, toY = m.y + c.y + c.height / 2;
  h.Move(s.x + s.width / 2, s.y + s.height / 2);
  h.ButtonDown();
  // A loaded machine may deliver the moves before the source has taken the press.
  ASSERT_TRUE(h.WaitForTitle(from, "Paxim drag source: dragging")) << h.WindowTitle(from);
  for (int step = 1; step <= 10; ++step)
    h.Move(s.x + s.width / 2 + (toX - s.x - s.width / 2) * step / 10,
           s.y + s.height / 2 + (toY - s.y - s.height / 2) * step / 10);
  h.ButtonUp();

  // The first picture, held by the timer, then the second.
  EXPECT_TRUE(h.WaitForTitle(main, "Paxim 1.5 - erstes Bild Ü.bmp: 60x40x16.7 Million")) << h.WindowTitle(main);
  EXPECT_TRUE(h.WaitForClientPicture(main, red));
  EXPECT_TRUE(h.WaitForTitle(main, "Paxim 1.5 - second picture.bmp: 50x30x16.7 Million")) << h.WindowTitle(main);
  EXPECT_TRUE(h.WaitForClientPicture(main, blue));
  EXPECT_TRUE(h.WaitForTitle(from, "Paxim drag source: dropped"));
  EXPECT_EQ(h.ProgramOutput(), "");

  gui::process::Stop(source);
  ASSERT_TRUE(h.Close(main));
  EXPECT_EQ(h.WaitForExit(), 0);
}

// The template "TSlideShowOptions" (101 x 138 dialog units).
const gui::DialogLayout Slideshow{101,
                                  138,
                                  {
                                      {K::Check, "Cycle Slideshow", 13, 10, 65, 12},
                                      {K::Group, "Slide advancement", 12, 27, 75, 44},
                                      {K::Check, "Manual", 22, 40, 35, 12},
                                      {K::Check, "Automatic", 22, 54, 42, 12},
                                      {K::Text, "Delay of:", 13, 79, 31, 8},
                                      {K::Text, "5", 45, 79, 10, 8},
                                      {K::Text, "seconds.", 57, 79, 31, 8},
                                      {K::Bar, "delay bar", 13, 91, 76, 9},
                                      {K::Push, "Ok", 13, 115, 28, 14},
                                      {K::Push, "Cancel", 60, 115, 28, 14},
                                  }};

// Opens an Options dialog by its mnemonic and checks it, then closes it with "&Cancel"
// (the last control; "&Ok" the one before it).
void CheckOptionsDialog(const std::string& key, const std::string& caption, const gui::DialogLayout& layout,
                        const char* shotName) {
  gui::Harness h;
  ASSERT_TRUE(h.ServerRunning());
  ASSERT_TRUE(h.StartProgram());
  const gui::WindowId main = h.WaitForWindow("Paxim 1.5");
  ASSERT_NE(main, 0u) << h.ProgramOutput();
  h.Focus(main);
  h.Key("alt+o");
  h.Key(key);
  const gui::WindowId dialog = h.WaitForWindow(caption);
  ASSERT_NE(dialog, 0u) << h.ProgramOutput();
  QImage shot;
  const gui::Control& ok = layout.controls[layout.controls.size() - 2];
  ASSERT_TRUE(gui::WaitFor([&] {
    shot = h.Screenshot(dialog);
    return gui::ShowsInk(shot, layout, ok);
  }));
  if (const char* dir = std::getenv("PAXIM_GUI_SHOTS"))
    shot.save(QString::fromStdString(std::string(dir) + "/" + shotName));
  gui::DialogCheck check(layout);
  ASSERT_TRUE(check.FindBaseUnits(shot)) << shot.width() << " x " << shot.height();
  check.ExpectReadable(shot);
  const gui::Box cancel = check.Pixels(layout.controls.back());
  const gui::Geometry where = h.WindowGeometry(dialog);
  h.Click(where.x + (cancel.left + cancel.right) / 2, where.y + (cancel.top + cancel.bottom) / 2);
  EXPECT_TRUE(h.WaitForWindowGone(caption));
  EXPECT_TRUE(h.ProgramRunning());
}

TEST(SlideshowGui, TheOptionsDialogShowsEveryControlReadably) {
  CheckOptionsDialog("s", "Slideshow Options", Slideshow, "slideshowoptions.png");
}

// The template "TContactSheetOptions" (150 x 74 dialog units).
const gui::DialogLayout Sheet{150,
                              74,
                              {
                                  {K::Text, "Columns:", 13, 12, 31, 8},
                                  {K::Text, "4", 45, 12, 10, 8},
                                  {K::Bar, "columns bar", 13, 26, 124, 9},
                                  {K::Push, "Ok", 13, 50, 28, 14},
                                  {K::Push, "Cancel", 109, 50, 28, 14},
                              }};

TEST(SlideshowGui, TheContactSheetOptionsDialogShowsEveryControlReadably) {
  CheckOptionsDialog("c", "Contact Sheet Options", Sheet, "contactsheetoptions.png");
}

}  // namespace
