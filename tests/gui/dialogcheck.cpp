#include "gui/dialogcheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace gui {

DialogCheck::DialogCheck(int cx, int cy, std::vector<DialogControl> controls)
    : Cx_(cx), Cy_(cy), Controls_(std::move(controls)) {}

QImage DialogCheck::WaitForPainted(Harness& h, WindowId dialog, std::size_t inkIndex) {
  const DialogControl& c = Controls_.at(inkIndex);
  QImage shot;
  const bool painted = WaitFor([&] {
    shot = h.Screenshot(dialog);
    if (shot.isNull()) return false;
    for (int y = shot.height() * c.y / Cy_; y < shot.height() * (c.y + c.cy) / Cy_; ++y)
      for (int x = shot.width() * c.x / Cx_; x < shot.width() * (c.x + c.cx) / Cx_; ++x)
        if (Ink(shot.pixel(x, y))) return true;
    return false;
  });
  return painted ? shot : QImage();
}

PixelBox DialogCheck::Pixels(const DialogControl& c) const {
  return {c.x * BaseX_ / 4, c.y * BaseY_ / 8, (c.x + c.cx) * BaseX_ / 4, (c.y + c.cy) * BaseY_ / 8};
}

void DialogCheck::Click(Harness& h, WindowId dialog, const DialogControl& c) const {
  const PixelBox b = Pixels(c);
  const Geometry where = h.WindowGeometry(dialog);
  h.Click(where.x + (b.left + b.right) / 2, where.y + (b.top + b.bottom) / 2);
}

void DialogCheck::ExpectReadable(const QImage& shot) {
  // The window is the template's client area: find the base units that give its size.
  BaseX_ = BaseY_ = 0;
  for (int bx = 1; bx < 40 && !BaseX_; ++bx)
    if (Cx_ * bx / 4 == shot.width()) BaseX_ = bx;
  for (int by = 1; by < 80 && !BaseY_; ++by)
    if (Cy_ * by / 8 == shot.height()) BaseY_ = by;
  ASSERT_TRUE(BaseX_ && BaseY_) << shot.width() << " x " << shot.height();

  // No two controls (other than a group box and what it holds) share pixels.
  for (size_t i = 0; i < Controls_.size(); ++i)
    for (size_t j = i + 1; j < Controls_.size(); ++j)
      if (Controls_[i].kind != DialogItem::Group && Controls_[j].kind != DialogItem::Group) {
        EXPECT_FALSE(Pixels(Controls_[i]).Intersects(Pixels(Controls_[j])))
            << Controls_[i].what << " and " << Controls_[j].what;
      }

  for (const DialogControl& c : Controls_) {
    PixelBox b = Pixels(c);
    if (c.kind == DialogItem::Group) b.bottom = std::min(b.bottom, b.top + TitleHeight());  // its title
    if (c.kind == DialogItem::Group || c.kind == DialogItem::Push) {  // not the frame
      b.left += 3;
      b.right -= 3;
    }
    if (c.kind == DialogItem::Push) {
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
    if (c.kind == DialogItem::Bar) continue;
    // The whole text at the dialog font: about its number of characters times the
    // average character width. Elided or much shrunken text is far narrower.
    const int length = static_cast<int>(std::string(c.what).size());
    EXPECT_GE((lastInk - firstInk + 1) * 20, length * BaseX_ * 11) << c.what << " is cut short";
    // Text that fills its control to the last column has been clipped.
    if (c.kind != DialogItem::Push) {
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
      for (const DialogControl& c : Controls_) {
        const PixelBox b = Pixels(c);
        if (c.kind == DialogItem::Group) {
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
