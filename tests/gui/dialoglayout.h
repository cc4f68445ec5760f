// Checks a screenshot of a dialog against its template: every control shows
// something where the template puts it, no text is cut off or runs into another
// control, and no two controls overlap.
#pragma once
#include <QImage>
#include <QRgb>
#include <vector>

namespace gui {

// Check boxes and radio buttons are Check, push buttons Push.
enum class Kind { Group, Text, Check, Push, Bar };

struct Control {
  Kind kind;
  const char* what;  // the text shown, without mnemonic marks
  int x, y, cx, cy;  // dialog units
};

struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
  bool Intersects(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

// Text and marks: clearly darker than the light dialog face and the control frames.
inline bool Ink(QRgb p) { return qGray(p) < 100; }

class DialogLayout {
 public:
  // cx, cy: the template's size in dialog units.
  DialogLayout(int cx, int cy, std::vector<Control> controls) : Cx_(cx), Cy_(cy), Controls_(std::move(controls)) {}

  // Finds the dialog base units from the shot's size (the window is the template's
  // client area); false when none fits.
  bool Measure(const QImage& shot);
  // Where a control lies in the shot, in pixels.
  Box Pixels(const Control& c) const;
  // Adds a failure for every control that is missing, cut, clipped, overlapping, and
  // for ink outside every control.
  void Check(const QImage& shot) const;
  const std::vector<Control>& Controls() const { return Controls_; }

 private:
  // A group box's title line: one line of the dialog font with its descenders.
  int TitleHeight() const { return BaseY_ * 5 / 4; }
  int Cx_, Cy_;
  std::vector<Control> Controls_;
  int BaseX_ = 0, BaseY_ = 0;
};

}  // namespace gui
