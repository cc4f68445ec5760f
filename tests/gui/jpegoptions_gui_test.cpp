// The "Jpeg Options" dialog in a real window: it opens from the Options menu, shows
// every control of its template where the template puts it, with no text cut off
// or running into another control, and closes with "&Cancel".
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/harness.h"

namespace {

// Check boxes and radio buttons are Check, push buttons Push.
enum class Kind { Group, Text, Check, Push, Bar };

struct Control {
  Kind kind;
  const char* what;  // the text shown, without mnemonic marks
  int x, y, cx, cy;  // dialog units
};

// The template "TJpegOptions" (289 x 129 dialog units).
constexpr int DialogCx = 289, DialogCy = 129;
const std::vector<Control> Controls = {
    {Kind::Group, "Decompression", 7, 3, 138, 94},
    {Kind::Group, "8 bit Quantization", 16, 18, 81, 27},
    {Kind::Check, "1-Pass", 20, 30, 33, 12},
    {Kind::Check, "2-Pass", 58, 30, 33, 12},
    {Kind::Text, "NColors:", 15, 59, 27, 8},
    {Kind::Text, "256", 45, 59, 16, 8},
    {Kind::Bar, "colors bar", 63, 59, 73, 9},
    {Kind::Check, "Floyd-Steinberg Dithering", 14, 70, 92, 12},
    {Kind::Check, "Load GrayScale", 14, 82, 62, 12},
    {Kind::Group, "Compression", 148, 3, 132, 94},
    {Kind::Text, "Quality:", 153, 18, 26, 8},
    {Kind::Text, "75", 182, 18, 10, 8},
    {Kind::Bar, "quality bar", 202, 18, 70, 9},
    {Kind::Text, "Smooth:", 153, 30, 27, 8},
    {Kind::Text, "0", 181, 30, 16, 8},
    {Kind::Bar, "smooth bar", 202, 30, 70, 9},
    {Kind::Group, "Sampling factors", 154, 45, 74, 24},
    {Kind::Check, "2h2v", 159, 55, 28, 12},
    {Kind::Check, "2h1v", 196, 55, 28, 12},
    {Kind::Check, "Entropy Optimization", 154, 70, 80, 12},
    {Kind::Check, "Save GrayScale", 154, 82, 62, 12},
    {Kind::Push, "Ok", 8, 107, 56, 14},
    {Kind::Push, "Default Setup", 112, 107, 65, 14},
    {Kind::Push, "Cancel", 222, 107, 58, 14},
};

struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
  bool Intersects(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

// Text and marks: clearly darker than the light dialog face and the control frames.
bool Ink(QRgb p) { return qGray(p) < 100; }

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
  Box Pixels(const Control& c) const {
    return {c.x * BaseX / 4, c.y * BaseY / 8, (c.x + c.cx) * BaseX / 4, (c.y + c.cy) * BaseY / 8};
  }
  // A group box's title line: one line of the dialog font with its descenders.
  int TitleHeight() const { return BaseY * 5 / 4; }
  gui::Harness H;
  gui::WindowId Main = 0;
  int BaseX = 0, BaseY = 0;
};

TEST_F(JpegOptionsGui, DialogShowsEveryControlReadably) {
  const gui::WindowId dialog = OpenDialog();
  ASSERT_NE(dialog, 0u) << H.ProgramOutput();
  // The dialog is up once its buttons are painted: wait for ink in the "&Ok" button.
  QImage shot;
  ASSERT_TRUE(gui::WaitFor([&] {
    shot = H.Screenshot(dialog);
    if (shot.isNull()) return false;
    for (int y = shot.height() * 107 / 129; y < shot.height() * 121 / 129; ++y)
      for (int x = shot.width() * 8 / 289; x < shot.width() * 64 / 289; ++x)
        if (Ink(shot.pixel(x, y))) return true;
    return false;
  }));
  if (const char* dir = std::getenv("PAXIM_GUI_SHOTS")) shot.save(QString::fromStdString(std::string(dir) + "/jpegoptions.png"));

  // The window is the template's client area: find the base units that give its size.
  for (int bx = 1; bx < 40 && !BaseX; ++bx)
    if (DialogCx * bx / 4 == shot.width()) BaseX = bx;
  for (int by = 1; by < 80 && !BaseY; ++by)
    if (DialogCy * by / 8 == shot.height()) BaseY = by;
  ASSERT_TRUE(BaseX && BaseY) << shot.width() << " x " << shot.height();

  // No two controls (other than a group box and what it holds) share pixels.
  for (size_t i = 0; i < Controls.size(); ++i)
    for (size_t j = i + 1; j < Controls.size(); ++j)
      if (Controls[i].kind != Kind::Group && Controls[j].kind != Kind::Group) {
        EXPECT_FALSE(Pixels(Controls[i]).Intersects(Pixels(Controls[j])))
            << Controls[i].what << " and " << Controls[j].what;
      }

  for (const Control& c : Controls) {
    Box b = Pixels(c);
    if (c.kind == Kind::Group) b.bottom = std::min(b.bottom, b.top + TitleHeight());  // its title
    if (c.kind == Kind::Group || c.kind == Kind::Push) {  // not the frame
      b.left += 3;
      b.right -= 3;
    }
    if (c.kind == Kind::Push) {
      b.top += 3;
      b.bottom -= 3;
    }
    int firstInk = -1, lastInk = -1;
    for (int x = b.left; x < b.right; ++x) {
      bool any = false;
      for (int y = b.top; y < b.bottom && !any; ++y) any = Ink(shot.pixel(x, y));
      if (!any) continue;
      if (firstInk < 0) firstInk = x;
      lastInk = x;
    }
    ASSERT_GE(firstInk, 0) << "nothing shown in " << c.what;
    if (c.kind == Kind::Bar) continue;
    // The whole text at the dialog font: about its number of characters times the
    // average character width. Elided or much shrunken text is far narrower.
    const int length = static_cast<int>(std::string(c.what).size());
    EXPECT_GE((lastInk - firstInk + 1) * 20, length * BaseX * 11) << c.what << " is cut short";
    // Text that fills its control to the last column has been clipped.
    if (c.kind != Kind::Push) {
      EXPECT_LT(lastInk, b.right - 1) << c.what << " is clipped";
    }
  }

  // Ink outside every control would be text that ran out of its place.
  int stray = 0;
  std::string strays;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      if (!Ink(shot.pixel(x, y))) continue;
      bool inside = false;
      for (const Control& c : Controls) {
        const Box b = Pixels(c);
        if (c.kind == Kind::Group) {
          // Only the title line and the frame belong to a group box itself.
          const bool frame = x < b.left + 3 || x >= b.right - 3 || y >= b.bottom - 3;
          inside = x >= b.left && x < b.right && y >= b.top && y < b.bottom && (y < b.top + TitleHeight() || frame);
        } else {
          inside = x >= b.left && x < b.right && y >= b.top && y < b.bottom;
        }
        if (inside) break;
      }
      if (!inside && ++stray <= 5) strays += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    }
  EXPECT_EQ(stray, 0) << "ink outside the controls at" << strays;

  // "&Cancel" closes it.
  const Box cancel = Pixels(Controls.back());
  const gui::Geometry where = H.WindowGeometry(dialog);
  H.Click(where.x + (cancel.left + cancel.right) / 2, where.y + (cancel.top + cancel.bottom) / 2);
  EXPECT_TRUE(H.WaitForWindowGone("Jpeg Options"));
  EXPECT_TRUE(H.ProgramRunning());
}

}  // namespace
