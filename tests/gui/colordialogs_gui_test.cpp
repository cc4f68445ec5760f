// The four color dialogs in a real window, over an 8-bit picture: each opens from
// the Edit menu and shows every control of its template readably, none overlapping;
// a preview changes the picture shown while the dialog is still open, and Cancel
// takes it back.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/dialoglayout.h"
#include "gui/harness.h"

namespace {

using gui::Control;
using gui::Kind;

struct ColorDialog {
  const char* name;
  const char* key;  // its mnemonic in the Edit menu
  const char* caption;
  gui::DialogLayout layout;
};

const std::vector<ColorDialog>& Dialogs() {
  static const std::vector<ColorDialog> dialogs = {
      {"HSV",
       "a",
       "HSV Adjust",
       {196,
        96,
        {{Kind::Text, "H", 8, 10, 10, 8},
         {Kind::Bar, "hue bar", 20, 9, 132, 9},
         {Kind::Text, "0", 158, 10, 30, 8},
         {Kind::Text, "S", 8, 24, 10, 8},
         {Kind::Bar, "saturation bar", 20, 23, 132, 9},
         {Kind::Text, "0", 158, 24, 30, 8},
         {Kind::Text, "V", 8, 38, 10, 8},
         {Kind::Bar, "value bar", 20, 37, 132, 9},
         {Kind::Text, "0", 158, 38, 30, 8},
         {Kind::Group, "Proportional", 8, 52, 100, 36},
         {Kind::Check, "Saturation", 14, 66, 50, 12},
         {Kind::Check, "Value", 68, 66, 36, 12},
         {Kind::Push, "Exec", 116, 54, 34, 14},
         {Kind::Push, "Updt", 154, 54, 34, 14},
         {Kind::Push, "OK", 116, 74, 34, 14},
         {Kind::Push, "Cancel", 154, 74, 34, 14}}}},
      {"Balance",
       "b",
       "Color Balance",
       {196,
        74,
        {{Kind::Text, "R", 8, 10, 10, 8},
         {Kind::Bar, "red bar", 20, 9, 132, 9},
         {Kind::Text, "0", 158, 10, 30, 8},
         {Kind::Text, "G", 8, 24, 10, 8},
         {Kind::Bar, "green bar", 20, 23, 132, 9},
         {Kind::Text, "0", 158, 24, 30, 8},
         {Kind::Text, "B", 8, 38, 10, 8},
         {Kind::Bar, "blue bar", 20, 37, 132, 9},
         {Kind::Text, "0", 158, 38, 30, 8},
         {Kind::Push, "OK", 8, 54, 50, 14},
         {Kind::Push, "Exec", 73, 54, 50, 14},
         {Kind::Push, "Cancel", 138, 54, 50, 14}}}},
      {"Contrast",
       "e",
       "Contrast Enhancement",
       {196,
        50,
        {{Kind::Bar, "contrast bar", 8, 10, 144, 9},
         {Kind::Text, "0", 158, 11, 30, 8},
         {Kind::Push, "OK", 8, 30, 50, 14},
         {Kind::Push, "Cancel", 138, 30, 50, 14}}}},
      {"Gamma",
       "g",
       "Gamma Correction",
       {196,
        90,
        {{Kind::Text, "R", 8, 10, 10, 8},
         {Kind::Bar, "red bar", 20, 9, 132, 9},
         {Kind::Text, "0", 158, 10, 30, 8},
         {Kind::Text, "G", 8, 24, 10, 8},
         {Kind::Bar, "green bar", 20, 23, 132, 9},
         {Kind::Text, "0", 158, 24, 30, 8},
         {Kind::Text, "B", 8, 38, 10, 8},
         {Kind::Bar, "blue bar", 20, 37, 132, 9},
         {Kind::Text, "0", 158, 38, 30, 8},
         {Kind::Check, "Lock RGB", 20, 52, 60, 12},
         {Kind::Push, "Ok", 8, 70, 50, 14},
         {Kind::Push, "Exec", 73, 70, 50, 14},
         {Kind::Push, "Cancel", 138, 70, 50, 14}}}},
  };
  return dialogs;
}

class ColorDialogGui : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(H.ServerRunning());
    // An 8-bit picture of 256 gray-blue steps, larger than any of the dialogs.
    QImage picture(480, 360, QImage::Format_Indexed8);
    QVector<QRgb> colors;
    for (int i = 0; i < 256; ++i) colors.push_back(qRgb(i / 2, i / 2 + 40, i));
    picture.setColorTable(colors);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, static_cast<uint>((x + y) % 256));
    const std::string path = H.TempDir() + "/steps.bmp";
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
    ASSERT_TRUE(H.StartProgram({path}));
    ASSERT_TRUE(gui::WaitFor([&] {
      for (gui::WindowId w : H.VisibleWindows())
        if (H.WindowTitle(w).rfind("Paxim 1.5 - steps.bmp: 480x360x", 0) == 0) Main = w;
      return Main != 0;
    })) << H.ProgramOutput();
    ASSERT_TRUE(H.WaitForPixel(Main, H.ClientGeometry(Main).x + 479, H.ClientGeometry(Main).y + 359,
                               QColor(colors[(479 + 359) % 256]).rgb() & 0xFFFFFF));
  }

  // Edit, then the dialog's item, from the keyboard; waits until its first button
  // is painted.
  gui::WindowId Open(const ColorDialog& d, QImage& shot) {
    H.Focus(Main);
    H.Key("alt+e");
    H.Key(d.key);
    const gui::WindowId dialog = H.WaitForWindow(d.caption);
    if (!dialog) return 0;
    gui::WaitFor([&] {
      shot = H.Screenshot(dialog);
      return gui::ShowsInk(shot, d.layout, d.layout.controls.back());
    });
    return dialog;
  }

  void ClickControl(gui::WindowId dialog, const gui::DialogCheck& check, const Control& c, int xFraction = 50) {
    const gui::Box b = check.Pixels(c);
    const gui::Geometry where = H.WindowGeometry(dialog);
    H.Click(where.x + b.left + (b.right - b.left) * xFraction / 100, where.y + (b.top + b.bottom) / 2);
  }

  gui::Harness H;
  gui::WindowId Main = 0;
};

TEST_P(ColorDialogGui, ShowsEveryControlReadably) {
  const ColorDialog& d = Dialogs()[static_cast<std::size_t>(GetParam())];
  QImage shot;
  const gui::WindowId dialog = Open(d, shot);
  ASSERT_NE(dialog, 0u) << H.ProgramOutput();
  if (const char* dir = std::getenv("PAXIM_GUI_SHOTS"))
    shot.save(QString::fromStdString(std::string(dir) + "/color-" + d.name + ".png"));
  gui::DialogCheck check(d.layout);
  ASSERT_TRUE(check.FindBaseUnits(shot)) << shot.width() << " x " << shot.height();
  check.ExpectReadable(shot);

  ClickControl(dialog, check, d.layout.controls.back());  // "&Cancel"
  EXPECT_TRUE(H.WaitForWindowGone(d.caption));
  EXPECT_TRUE(H.ProgramRunning());
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, ColorDialogGui, ::testing::Range(0, 4),
                         [](const auto& info) { return std::string(Dialogs()[info.param].name); });

// On an 8-bit picture the HSV bars preview at once: a click in the hue bar's
// trough turns the colors shown beside the open dialog; Cancel brings them back.
TEST_F(ColorDialogGui, APreviewOnAn8BitPictureChangesWhatIsShown) {
  const ColorDialog& d = Dialogs()[0];
  QImage shot;
  const gui::WindowId dialog = Open(d, shot);
  ASSERT_NE(dialog, 0u) << H.ProgramOutput();
  gui::DialogCheck check(d.layout);
  ASSERT_TRUE(check.FindBaseUnits(shot));

  // A point of the picture that the dialog does not cover: its bottom-right corner.
  const gui::Geometry client = H.ClientGeometry(Main);
  const gui::Geometry box = H.WindowGeometry(dialog);
  const gui::Geometry main = H.WindowGeometry(Main);
  const int x = client.x + 479, y = client.y + 359;
  ASSERT_FALSE(main.x + x >= box.x && main.x + x < box.x + box.width && main.y + y >= box.y &&
               main.y + y < box.y + box.height);
  const QRgb before = H.Screenshot(Main).pixel(x, y) & 0xFFFFFF;

  ClickControl(dialog, check, d.layout.controls[1], 85);  // the hue bar, right of its thumb
  EXPECT_TRUE(gui::WaitFor([&] { return (H.Screenshot(Main).pixel(x, y) & 0xFFFFFF) != before; }))
      << "the picture did not change while the dialog is open";
  EXPECT_TRUE(H.VisibleWindows().size() >= 2 && !H.WindowTitle(dialog).empty());

  ClickControl(dialog, check, d.layout.controls.back());  // "&Cancel"
  EXPECT_TRUE(H.WaitForWindowGone(d.caption));
  EXPECT_TRUE(H.WaitForPixel(Main, x, y, before));
}

// The wheel over a bar moves it as a click on its arrow does: the value's label and
// the 8-bit preview follow each notch.
TEST_F(ColorDialogGui, TheLabelAndThePreviewFollowTheWheel) {
  const ColorDialog& d = Dialogs()[0];
  QImage shot;
  const gui::WindowId dialog = Open(d, shot);
  ASSERT_NE(dialog, 0u) << H.ProgramOutput();
  gui::DialogCheck check(d.layout);
  ASSERT_TRUE(check.FindBaseUnits(shot));
  const gui::Box label = check.Pixels(d.layout.controls[8]);  // the value's number
  auto labelImage = [&] {
    return H.Screenshot(dialog).copy(label.left, label.top, label.right - label.left, label.bottom - label.top);
  };
  const QImage labelBefore = labelImage();
  const gui::Geometry client = H.ClientGeometry(Main);
  const int x = client.x + 479, y = client.y + 359;
  const QRgb before = H.Screenshot(Main).pixel(x, y) & 0xFFFFFF;

  // Four notches down over the value bar: the value goes up by four.
  const gui::Box bar = check.Pixels(d.layout.controls[7]);
  const gui::Geometry where = H.WindowGeometry(dialog);
  const int barX = where.x + (bar.left + bar.right) / 2, barY = where.y + (bar.top + bar.bottom) / 2;
  H.Move(barX, barY);
  for (int i = 0; i < 4; ++i) {  // wheel buttons where the pointer is
    H.ButtonDown(5);
    H.ButtonUp(5);
  }
  EXPECT_TRUE(gui::WaitFor([&] { return !gui::SamePixels(labelImage(), labelBefore); }))
      << "the label did not follow the wheel";
  EXPECT_TRUE(gui::WaitFor([&] { return (H.Screenshot(Main).pixel(x, y) & 0xFFFFFF) != before; }))
      << "the preview did not follow the wheel";

  // Four notches back up: the value is 0 again, and so are the label and the picture.
  for (int i = 0; i < 4; ++i) {
    H.ButtonDown(4);
    H.ButtonUp(4);
  }
  EXPECT_TRUE(gui::WaitFor([&] { return gui::SamePixels(labelImage(), labelBefore); }));
  EXPECT_TRUE(H.WaitForPixel(Main, x, y, before));
  ClickControl(dialog, check, d.layout.controls.back());  // "&Cancel"
  EXPECT_TRUE(H.WaitForWindowGone(d.caption));
}

}  // namespace
