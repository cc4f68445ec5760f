// The picture's colors as the display shows them: the transform from the picture's
// color profile to the display's, made once for each profile and kept while the
// picture's profile stays the same. The record's pixels never change for it.
#pragma once
#include <vector>

#include "formats/color/colorprofile.h"
#include "image/metadata.h"

class DisplayColors {
 public:
  // The transform for pictures described by m, or none (null) when they are sRGB and
  // so is the display, or their profile cannot be used: they are shown as they are.
  const ColorTransform* For(const PictureMetadata& m);
  // Forgets the transform (the next one reads the display's profile again).
  void Reset();

 private:
  // What the transform was made from: the picture's color fields and the display's profile.
  PictureMetadata Key_;
  bool Made_ = false;
  std::vector<BYTE> Display_;
  ColorTransform Transform_;
};
