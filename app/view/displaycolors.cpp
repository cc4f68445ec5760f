#include "app/view/displaycolors.h"

#include "platform/win/displayprofile.h"

namespace {

// The fields that say what the picture's colors are.
PictureMetadata ColorFieldsOf(const PictureMetadata& m) {
  PictureMetadata key;
  key.Icc = m.Icc;
  key.SrgbIntent = m.SrgbIntent;
  key.Gamma = m.Gamma;
  key.Chromaticities = m.Chromaticities;
  return key;
}

bool SameColors(const PictureMetadata& a, const PictureMetadata& b) {
  return a.SrgbIntent == b.SrgbIntent && a.Icc == b.Icc && a.Gamma == b.Gamma && a.Chromaticities == b.Chromaticities;
}

}  // namespace

const ColorTransform* DisplayColors::For(const PictureMetadata& m) {
  if (!Made_ || !SameColors(Key_, m)) {
    Key_ = ColorFieldsOf(m);
    Made_ = true;
    Display_ = GetDisplayColorProfile();
    ProfileBytes source = SourceProfileOf(m);
    // An sRGB picture on an sRGB display needs nothing.
    if (source.empty() && !Display_.empty()) source = SrgbProfile();
    Transform_ = source.empty() ? ColorTransform{} : ColorTransform::Make(source, Display_);
    // A display profile lcms2 cannot use: the picture goes to sRGB instead.
    if (!Transform_ && !source.empty() && !Display_.empty()) Transform_ = ColorTransform::Make(source, {});
  }
  return Transform_ ? &Transform_ : nullptr;
}

void DisplayColors::Reset() {
  Made_ = false;
  Transform_ = ColorTransform{};
}
