#include "gui/dialoglayout.h"

#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>
#include <string>

namespace gui {

bool Ink(QRgb p) { return qGray(p) < 100; }

bool ShowsInk(const QImage& shot, const DialogLayout& layout, const Control& c) {
  if (shot.isNull()) return false;
  for (int y = shot.height() * c.y / layout.cy; y < shot.height() * (c.y + c.cy) / layout.cy; ++y)
    for (int x = shot.width() * c.x / layout.cx; x < shot.width() * (c.x + c.cx) / layout.cx; ++x)
      if (Ink(shot.pixel(x, y))) return true;
  return false;
}

bool DialogCheck::FindBaseUnits(const QImage& shot) {
  BaseX_ = BaseY_ = 0;
  for (int bx = 1; bx < 40 && !BaseX_; ++bx)
    if (Layout_.cx * bx / 4 == shot.width()) BaseX_ = bx;
  for (int by = 1; by < 80 && !BaseY_; ++by)
    if (Layout_.cy * by / 8 == shot.height()) BaseY_ = by;
  return BaseX_ && BaseY_;
}

Box DialogCheck::Pixels(const Control& c) const {
  return {c.x * BaseX_ / 4, c.y * BaseY_ / 8, (c.x + c.cx) * BaseX_ / 4, (c.y + c.cy) * BaseY_ / 8};
}

void DialogCheck::ExpectReadable(const QImage& shot) const {
  const std::vector<Control>& controls = Layout_.controls;
  // No two controls (other than a group box and what it holds) share pixels.
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j)
      if (controls[i].kind != Kind::Group && controls[j].kind != Kind::Group) {
        EXPECT_FALSE(Pixels(controls[i]).Intersects(Pixels(controls[j])))
            << controls[i].what << " and " << controls[j].what;
      }

  for (const Control& c : controls) {
    Box b = Pixels(c);
    if (c.kind == Kind::Group) b.bottom = std::min(b.bottom, b.top + TitleHeight());  // its title
    if (c.kind == Kind::Group || c.kind == Kind::Push || c.kind == Kind::Edit) {      // not the frame
      b.left += 3;
      b.right -= 3;
    }
    if (c.kind == Kind::Push || c.kind == Kind::Edit) {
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
    EXPECT_GE((lastInk - firstInk + 1) * 20, length * BaseX_ * 11) << c.what << " is cut short";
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
      for (const Control& c : controls) {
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
}

}  // namespace gui
