// Checks a screenshot of a dialog against its template: every control shows its text
// whole where the template puts it, no two controls share pixels, and no text runs
// outside its control.
#pragma once
#include <QImage>
#include <vector>

namespace gui {

// Check boxes and radio buttons are Check, push buttons Push.
enum class Kind { Group, Text, Check, Push, Bar, Edit };

struct Control {
  Kind kind;
  const char* what;  // the text shown, without mnemonic marks
  int x, y, cx, cy;  // dialog units
};

// A dialog template's client area and controls.
struct DialogLayout {
  int cx, cy;  // dialog units
  std::vector<Control> controls;
};

// Whether a shot of the dialog shows ink where the control lies (in proportion to
// the shot's size): the dialog has been painted that far.
bool ShowsInk(const QImage& shot, const DialogLayout& layout, const Control& c);

// Text and marks: clearly darker than the light dialog face and the control frames.
bool Ink(QRgb p);

// The pixel rectangle of a control for the base units found in a screenshot.
struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
  bool Intersects(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

class DialogCheck {
 public:
  explicit DialogCheck(const DialogLayout& layout) : Layout_(layout) {}
  // Finds the base units that give the shot's size; false when none does.
  bool FindBaseUnits(const QImage& shot);
  Box Pixels(const Control& c) const;
  // Reports every fault as a test failure.
  void ExpectReadable(const QImage& shot) const;

 private:
  int TitleHeight() const { return BaseY_ * 5 / 4; }  // a group box's title line
  const DialogLayout& Layout_;
  int BaseX_ = 0, BaseY_ = 0;
};

}  // namespace gui
