// The "Jpeg Options" dialog in a real window: it opens from the Options menu, shows
// every control of its template where the template puts it, with no text cut off
// or running into another control, and closes with "&Cancel".
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "gui/dialoglayout.h"
#include "gui/harness.h"

namespace {

using gui::Control;
using gui::Kind;

// The template "TJpegOptions" (289 x 141 dialog units).
const gui::DialogLayout Layout{289,
                               141,
                               {
                                   {Kind::Group, "Decompression", 7, 3, 138, 106},
                                   {Kind::Group, "8 bit Quantization", 16, 18, 81, 27},
                                   {Kind::Check, "1-Pass", 20, 30, 33, 12},
                                   {Kind::Check, "2-Pass", 58, 30, 33, 12},
                                   {Kind::Text, "NColors:", 15, 59, 27, 8},
                                   {Kind::Text, "256", 45, 59, 16, 8},
                                   {Kind::Bar, "colors bar", 63, 59, 73, 9},
                                   {Kind::Check, "Floyd-Steinberg Dithering", 14, 70, 92, 12},
                                   {Kind::Check, "Load GrayScale", 14, 82, 62, 12},
                                   {Kind::Group, "Compression", 148, 3, 132, 106},
                                   {Kind::Text, "Quality:", 153, 18, 26, 8},
                                   {Kind::Text, "75", 182, 18, 10, 8},
                                   {Kind::Bar, "quality bar", 202, 18, 70, 9},
                                   {Kind::Text, "Smooth:", 153, 30, 27, 8},
                                   {Kind::Text, "0", 181, 30, 16, 8},
                                   {Kind::Bar, "smooth bar", 202, 30, 70, 9},
                                   {Kind::Group, "Sampling factors", 154, 45, 120, 36},
                                   {Kind::Check, "2h2v", 159, 55, 28, 12},
                                   {Kind::Check, "2h1v", 196, 55, 28, 12},
                                   {Kind::Check, "1h1v (no subsampling)", 159, 67, 100, 12},
                                   {Kind::Check, "Entropy Optimization", 154, 82, 80, 12},
                                   {Kind::Check, "Save GrayScale", 154, 94, 62, 12},
                                   {Kind::Push, "Ok", 8, 119, 56, 14},
                                   {Kind::Push, "Default Setup", 112, 119, 65, 14},
                                   {Kind::Push, "Cancel", 222, 119, 58, 14},
                               }};

class JpegOptionsGui : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(H.ServerRunning());
    ASSERT_TRUE(H.StartProgram());
    Main = H.WaitForWindow("Paxim 1.5");
    ASSERT_NE(Main, 0u) << H.ProgramOutput();
  }
  // Options, then "&JPEG Options", from the keyboard.
  gui::WindowId OpenDialog() {
    H.Focus(Main);
    H.Key("alt+o");
    H.Key("j");
    return H.WaitForWindow("Jpeg Options");
  }
  // The dialog opened and up, its buttons painted: the shot shows ink in "&Ok".
  void OpenPainted(gui::WindowId& dialog, QImage& shot) {
    dialog = OpenDialog();
    ASSERT_NE(dialog, 0u) << H.ProgramOutput();
    ASSERT_TRUE(gui::WaitFor([&] {
      shot = H.Screenshot(dialog);
      return gui::ShowsInk(shot, Layout, Ok());
    }));
  }
  static const Control& Ok() { return Layout.controls[Layout.controls.size() - 3]; }
  gui::Harness H;
  gui::WindowId Main = 0;
};

TEST_F(JpegOptionsGui, DialogShowsEveryControlReadably) {
  gui::WindowId dialog = 0;
  QImage shot;
  ASSERT_NO_FATAL_FAILURE(OpenPainted(dialog, shot));
  if (const char* dir = std::getenv("PAXIM_GUI_SHOTS"))
    shot.save(QString::fromStdString(std::string(dir) + "/jpegoptions.png"));

  // The window is the template's client area: find the base units that give its size.
  gui::DialogCheck check(Layout);
  ASSERT_TRUE(check.FindBaseUnits(shot)) << shot.width() << " x " << shot.height();
  check.ExpectReadable(shot);

  // "&Cancel" closes it.
  const gui::Box cancel = check.Pixels(Layout.controls.back());
  const gui::Geometry where = H.WindowGeometry(dialog);
  H.Click(where.x + (cancel.left + cancel.right) / 2, where.y + (cancel.top + cancel.bottom) / 2);
  EXPECT_TRUE(H.WaitForWindowGone("Jpeg Options"));
  EXPECT_TRUE(H.ProgramRunning());
}

// Two notches of the wheel over the quality bar take the quality from 75 to 77 (each
// a click on the bar's arrow); "Save a&ll Options", reached by pressing its letter
// twice ("&Load all Options" shares it) and Enter, writes it.
TEST_F(JpegOptionsGui, TheWheelStepsTheQualityAndASharedMnemonicReachesSaveAllOptions) {
  gui::WindowId dialog = 0;
  QImage shot;
  ASSERT_NO_FATAL_FAILURE(OpenPainted(dialog, shot));
  gui::DialogCheck check(Layout);
  ASSERT_TRUE(check.FindBaseUnits(shot));
  const gui::Box label = check.Pixels(Layout.controls[11]);  // "75"
  auto labelImage = [&] {
    return H.Screenshot(dialog).copy(label.left, label.top, label.right - label.left, label.bottom - label.top);
  };
  const QImage before = labelImage();
  const gui::Box bar = check.Pixels(Layout.controls[12]);
  const gui::Geometry where = H.WindowGeometry(dialog);
  const int x = where.x + (bar.left + bar.right) / 2, y = where.y + (bar.top + bar.bottom) / 2;
  H.Move(x, y);
  for (int i = 0; i < 2; ++i) {  // wheel buttons where the pointer is
    H.ButtonDown(5);
    H.ButtonUp(5);
  }
  EXPECT_TRUE(gui::WaitFor([&] { return !gui::SamePixels(labelImage(), before); }));
  const gui::Box okBox = check.Pixels(Ok());
  H.Click(where.x + (okBox.left + okBox.right) / 2, where.y + (okBox.top + okBox.bottom) / 2);
  ASSERT_TRUE(H.WaitForWindowGone("Jpeg Options"));

  H.Focus(Main);
  H.Key("alt+o");
  H.Key("l");
  H.Key("l");
  H.Key("Return");
  const std::string ini = H.WinDir() + "/paxim.ini";
  std::string text;
  EXPECT_TRUE(gui::WaitFor([&] {
    std::ifstream in(ini);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return text.find("JpegQuality=77\n") != std::string::npos;
  })) << text;
  EXPECT_TRUE(H.ProgramRunning());
}

}  // namespace
