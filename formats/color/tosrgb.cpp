/*
 * Converts a picture's colors to sRGB in place, through a ColorTransform made from its metadata,
 * then rewrites that metadata as plain sRGB even when no conversion was possible.
 */
#include "formats/color/tosrgb.h"

#include "formats/color/colorprofile.h"
#include "image/imagerecord.h"

bool ConvertToSrgb(ImageRecord& image) {
  PictureMetadata& m = image.Metadata;
  bool converted = true;
  const ColorTransform toSrgb = HasOwnColors(m) ? ColorTransform::Make(SourceProfileOf(m), {}) : ColorTransform{};
  // A gray transform reads one byte a pixel, so three-byte pixels cannot go through it.
  if (HasOwnColors(m) && (!toSrgb || (toSrgb.GrayInput() && !image.Is8Bit))) {
    converted = false;
  } else if (toSrgb) {
    if (image.Is8Bit) {
      toSrgb.Colors(image.ColorTable, 256);
      UpdateImagePalette(image);
    } else if (image.Bits) {
      toSrgb.Rows(image.Bits, image.RowBytes, image.Bits, image.RowBytes, image.Width, image.Height);
    }
  }
  m.Icc.clear();
  m.Gamma.clear();
  m.Chromaticities.clear();
  m.SrgbIntent = 0;  // perceptual
  return converted;
}
