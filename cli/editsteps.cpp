// The converter's editing options.
#include "cli/editsteps.h"

#include "edit/aspectrule.h"

namespace cli {
namespace {

std::string SizeText(LONG w, LONG h) { return std::to_string(w) + "x" + std::to_string(h); }

bool Crop(TImageWindow& w, const EditStep& s, const std::function<void(const std::string&)>& report) {
  // Never clamped: a rectangle that does not lie wholly inside the picture fails it.
  if (static_cast<long long>(s.x) + s.width > w.Width || static_cast<long long>(s.y) + s.height > w.Height) {
    report("the crop rectangle " + std::to_string(s.x) + "," + std::to_string(s.y) + "," + std::to_string(s.width) +
           "," + std::to_string(s.height) + " is not inside the " + SizeText(w.Width, w.Height) + " picture");
    return false;
  }
  w.Selection.StartX = s.x;
  w.Selection.StartY = s.y;
  w.Selection.EndX = s.x + s.width - 1;
  w.Selection.EndY = s.y + s.height - 1;
  w.Selection.Active = 1;
  return w.CropToSelection() != 0;
}

// As the Resize command: the same size again changes nothing.
bool Resize(TImageWindow& w, LONG cols, LONG rows, ResampleFilter filter) {
  if (cols == w.Width && rows == w.Height) return true;
  return w.ResizeImage(cols, rows, filter) != 0;
}

// Three independent channels, as the dialog applies them with "&Lock RGB" off.
void Gamma(TImageWindow& w, const std::int16_t (&v)[3]) {
  const std::int16_t lock = w.LockRGBGamma;
  w.LockRGBGamma = 0;
  w.AdjustGamma(v[0], v[1], v[2]);
  w.LockRGBGamma = lock;
}

}  // namespace

bool ApplyEditSteps(TImageWindow& w, const std::vector<EditStep>& steps,
                    const std::function<void(const std::string&)>& report) {
  TMessage none;
  for (const EditStep& s : steps) {
    bool ok = true;
    switch (s.kind) {
      case EditStep::Kind::Crop:
        ok = Crop(w, s, report);
        break;
      case EditStep::Kind::FlipHorizontal:
        w.CMFlipHorizontal(none);
        break;
      case EditStep::Kind::FlipVertical:
        w.CMFlipVertical(none);
        break;
      case EditStep::Kind::RotateClockwise:
        ok = w.Rotate(1) != 0;
        break;
      case EditStep::Kind::RotateCounterClockwise:
        ok = w.Rotate(0) != 0;
        break;
      case EditStep::Kind::Resize:
        ok = Resize(w, s.width, s.height, s.filter);
        break;
      case EditStep::Kind::Fit: {
        // The size buttons' rule: the largest size of the picture's proportions inside the box.
        LONG cols = s.width, rows = s.height;
        FitInside(w.Width, w.Height, cols, rows);
        ok = Resize(w, cols, rows, s.filter);
        break;
      }
      // The color operations change the picture in place and cannot fail.
      case EditStep::Kind::Hsv:
        w.AdjustHSV(s.values[0], s.values[1], s.values[2]);
        break;
      case EditStep::Kind::Balance:
        w.AdjustColorBalance(s.values[0], s.values[1], s.values[2]);
        break;
      case EditStep::Kind::Contrast:
        w.AdjustContrast(s.values[0]);
        break;
      case EditStep::Kind::Gamma:
        Gamma(w, s.values);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace cli
