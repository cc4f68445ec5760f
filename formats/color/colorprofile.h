// Color profiles as the program uses them: the profile a picture's colors are in
// (its ICC profile, or one built from PNG's sRGB, gAMA and cHRM chunks), and
// transforms of 8-bit pixels from one profile to another through lcms2.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/metadata.h"
#include "platform/win/types.h"

using ProfileBytes = std::vector<std::uint8_t>;

// lcms2's sRGB profile, as a block.
const ProfileBytes& SrgbProfile();

// The profile that PNG's color chunks describe: sRGB for an sRGB chunk, else an RGB
// profile of the gAMA exponent (sRGB's curve without one) and the cHRM white point
// and primaries (sRGB's without one); a gray profile of the same curve and white
// point when gray is true. Empty when there are no such chunks or they describe
// nothing sound (a zero gamma, degenerate primaries).
ProfileBytes ProfileFromPngChunks(const PictureMetadata& m, bool gray = false);

// The profile a writer of RGB files with a place for an ICC profile alone saves: the
// picture's RGB profile, else the one PNG's color chunks describe; empty for none
// (or a gray profile, which does not describe RGB pixels).
ProfileBytes RgbProfileForSave(const PictureMetadata& m);

// Whether the picture says anything about its colors beyond "sRGB": an ICC profile,
// a gAMA or a cHRM chunk. An sRGB chunk alone says sRGB.
bool HasOwnColors(const PictureMetadata& m);

// The picture's colors as the display transform and --to-srgb take them: the ICC
// profile, else the profile of the PNG chunks; empty for sRGB.
ProfileBytes SourceProfileOf(const PictureMetadata& m);

// A transform of 8-bit blue-green-red pixels (or gray levels, for a gray source
// profile) to 8-bit blue-green-red, perceptual intent with black-point compensation.
// Applying it allocates nothing and may run on several threads at once.
class ColorTransform {
 public:
  ColorTransform() = default;
  // From source to destination (empty: sRGB). Empty (false) when either profile
  // cannot be read, the source is neither RGB nor gray, or lcms2 makes no transform.
  static ColorTransform Make(const ProfileBytes& source, const ProfileBytes& destination);

  explicit operator bool() const { return Handle_ != nullptr; }
  // Whether it takes gray levels (one byte a pixel) rather than BGR pixels.
  bool GrayInput() const { return GrayInput_; }

  // rows rows of width pixels from in (inStride bytes apart) to out (outStride
  // bytes apart); in and out may be the same block. Large blocks go in bands of
  // rows on several cores.
  void Rows(const BYTE* in, LONG inStride, BYTE* out, LONG outStride, LONG width, LONG rows) const;
  // count colors in place (for a gray source, each color's green level is its gray).
  void Colors(RGBQUAD* colors, int count) const;

 private:
  struct Release {
    void operator()(void* handle) const;
  };
  std::shared_ptr<void> Handle_;
  bool GrayInput_ = false;
};

// How the Picture Properties box names the picture's colors: the profile's own
// description ("Display P3"), "sRGB" for PNG's sRGB chunk, the gAMA and cHRM
// values, or "none (taken as sRGB)".
std::string ColorProfileText(const PictureMetadata& m);
