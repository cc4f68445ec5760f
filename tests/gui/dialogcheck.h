// Checks a dialog shown in a real window against its template: every control shows
// its text whole, in its own place, and nothing is drawn outside the controls.
#pragma once
#include <QImage>
#include <vector>

#include "gui/harness.h"

namespace gui {

// Check boxes and radio buttons are Check, push buttons Push.
enum class DialogItem { Group, Text, Check, Push, Bar };

struct DialogControl {
  DialogItem kind;
  const char* what;  // the text shown, without mnemonic marks
  int x, y, cx, cy;  // dialog units
};

struct PixelBox {
  int left, top, right, bottom;  // right and bottom exclusive
  bool Intersects(const PixelBox& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

class DialogCheck {
 public:
  // The template's size in dialog units and its controls.
  DialogCheck(int cx, int cy, std::vector<DialogControl> controls);

  // Waits until the dialog window is painted (ink in the control at inkIndex, a push
  // button say) and returns its screenshot; null on time-out.
  QImage WaitForPainted(Harness& h, WindowId dialog, std::size_t inkIndex);
  // Finds the dialog font's base units from the window's size, then checks every
  // control (with gtest expectations).
  void ExpectReadable(const QImage& shot);
  // Where a control lies in the window, in pixels (after ExpectReadable).
  PixelBox Pixels(const DialogControl& c) const;
  // Clicks the middle of a control (after ExpectReadable).
  void Click(Harness& h, WindowId dialog, const DialogControl& c) const;

 private:
  int TitleHeight() const { return BaseY_ * 5 / 4; }
  int Cx_, Cy_;
  std::vector<DialogControl> Controls_;
  int BaseX_ = 0, BaseY_ = 0;
};

// Text and marks: clearly darker than the light dialog face and the control frames.
inline bool Ink(QRgb p) { return qGray(p) < 100; }

}  // namespace gui
