// The converter's editing options.
#include "cli/editsteps.h"

namespace cli {
namespace {

// Three independent channels, as the dialog applies them with "&Lock RGB" off.
void Gamma(TImageWindow& w, const std::int16_t (&v)[3]) {
  const std::int16_t lock = w.LockRGBGamma;
  w.LockRGBGamma = 0;
  w.AdjustGamma(v[0], v[1], v[2]);
  w.LockRGBGamma = lock;
}

}  // namespace

bool ApplyEditSteps(TImageWindow& w, const std::vector<EditStep>& steps,
                    const std::function<void(const std::string&)>&) {
  for (const EditStep& s : steps) {
    // The color operations change the picture in place and cannot fail.
    switch (s.kind) {
      case EditStep::Kind::Hsv: w.AdjustHSV(s.values[0], s.values[1], s.values[2]); break;
      case EditStep::Kind::Balance: w.AdjustColorBalance(s.values[0], s.values[1], s.values[2]); break;
      case EditStep::Kind::Contrast: w.AdjustContrast(s.values[0]); break;
      case EditStep::Kind::Gamma: Gamma(w, s.values); break;
    }
  }
  return true;
}

}  // namespace cli
