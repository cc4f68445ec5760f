/*
 * Finds the ICC profile that describes a picture's colors, embedded or built from PNG chunk
 * values, and runs 8-bit pixels through lcms2 from one profile to another. Profiles pass between
 * the functions as serialized blocks, and an empty block means none or unusable. SourceProfileOf
 * picks the block, ColorTransform::Make turns it into a transform handle that copies of the object
 * share, and Rows or Colors applies it, doing nothing when Make gave no handle. An embedded
 * profile takes precedence over the chunks, and an sRGB mark over gAMA and cHRM.
 */
#include "formats/color/colorprofile.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formats/metadata/icc.h"
#include "image/rowbands.h"

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
  // The bytes are widened to unsigned first: promoted to int, a first byte of 0x80 or more would
  // not fit after a shift by 24.
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

struct ProfileCloser {
  void operator()(void* p) const {
    if (p) cmsCloseProfile(static_cast<cmsHPROFILE>(p));
  }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct CurveFreer {
  void operator()(cmsToneCurve* c) const {
    if (c) cmsFreeToneCurve(c);
  }
};
using Curve = std::unique_ptr<cmsToneCurve, CurveFreer>;

ProfileBytes Serialized(cmsHPROFILE profile) {
  cmsUInt32Number bytes = 0;
  // The first call has no buffer and only yields the size needed; the second writes into a block
  // of that size.
  if (!profile || !cmsSaveProfileToMem(profile, nullptr, &bytes) || bytes == 0) return {};
  ProfileBytes block(bytes);
  if (!cmsSaveProfileToMem(profile, block.data(), &bytes)) return {};
  block.resize(bytes);
  return block;
}

void Describe(cmsHPROFILE profile, const char* text) {
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  if (!mlu) return;
  // The tag keeps its own copy of the text, so mlu is freed whether or not it was written.
  if (cmsMLUsetASCII(mlu, "en", "US", text)) cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
  cmsMLUfree(mlu);
}

// PNG's fixed-point numbers: the value times 100,000.
double PngFixed(const std::uint8_t* p) { return BigEndian32(p) / 100000.0; }

// The chunks' transfer curve: the decoding exponent of gAMA, else sRGB's own curve.
Curve PngCurve(const PictureMetadata& m) {
  if (m.Gamma.size() == 4) {
    const double fileGamma = PngFixed(m.Gamma.data());
    // gAMA holds the encoding exponent, so its reciprocal decodes: a stored 45455 reads as 0.45455
    // and gives an exponent of about 2.2. The range check also keeps zero out of that division.
    if (fileGamma <= 0.0 || fileGamma > 100.0) return nullptr;
    return Curve(cmsBuildGamma(nullptr, 1.0 / fileGamma));
  }
  // lcms2's curve type 4 has two parts: from 0.04045 up the input is scaled, offset and raised to
  // 2.4, below that it is divided by 12.92.
  const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  return Curve(cmsBuildParametricToneCurve(nullptr, 4, srgb));
}

}  // namespace

const ProfileBytes& SrgbProfile() {
  static const ProfileBytes profile = [] {
    Profile p(cmsCreate_sRGBProfile());
    return Serialized(static_cast<cmsHPROFILE>(p.get()));
  }();
  return profile;
}

bool HasOwnColors(const PictureMetadata& m) {
  if (!m.Icc.empty()) return true;
  // The order matters: an embedded profile counts even beside an sRGB mark, while the mark
  // overrides gAMA and cHRM.
  if (m.SrgbIntent >= 0) return false;
  return !m.Gamma.empty() || !m.Chromaticities.empty();
}

ProfileBytes ProfileFromPngChunks(const PictureMetadata& m, bool gray) {
  const bool chunks = m.SrgbIntent >= 0 || m.Gamma.size() == 4 || m.Chromaticities.size() == 32;
  if (!chunks) return {};
  // A gray request goes on below even with an sRGB mark, since the ready profile is RGB and would
  // not fit one-channel samples.
  if (m.SrgbIntent >= 0 && !gray) return SrgbProfile();
  Curve curve;
  if (m.SrgbIntent >= 0) {
    PictureMetadata srgb;  // sRGB's curve, whatever gAMA says
    curve = PngCurve(srgb);
  } else {
    curve = PngCurve(m);
  }
  if (!curve) return {};
  // sRGB's white point and primaries unless cHRM says others.
  cmsCIExyY white{0.3127, 0.3290, 1.0};
  cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  if (m.SrgbIntent < 0 && m.Chromaticities.size() == 32) {
    const std::uint8_t* c = m.Chromaticities.data();
    // The block is eight four-byte numbers: x and y of white, then of red, green and blue. A
    // stored 31270 reads as 0.3127. The third member is the luminance, set to 1.
    white = {PngFixed(c), PngFixed(c + 4), 1.0};
    primaries = {{PngFixed(c + 8), PngFixed(c + 12), 1.0},
                 {PngFixed(c + 16), PngFixed(c + 20), 1.0},
                 {PngFixed(c + 24), PngFixed(c + 28), 1.0}};
  }
  // Converting xyY to XYZ divides by y, so a zero must not get through.
  const auto sound = [](const cmsCIExyY& v) { return v.x > 0.0 && v.y > 0.0 && v.x <= 1.0 && v.y <= 1.0; };
  if (!sound(white) || !sound(primaries.Red) || !sound(primaries.Green) || !sound(primaries.Blue)) return {};
  Profile profile;
  if (gray) {
    profile.reset(cmsCreateGrayProfile(&white, curve.get()));
  } else {
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    profile.reset(cmsCreateRGBProfile(&white, &primaries, curves));
  }
  if (!profile) return {};
  Describe(static_cast<cmsHPROFILE>(profile.get()), gray ? "Gray from PNG gAMA" : "RGB from PNG gAMA and cHRM");
  return Serialized(static_cast<cmsHPROFILE>(profile.get()));
}

ProfileBytes SourceProfileOf(const PictureMetadata& m) {
  if (!m.Icc.empty()) return m.Icc;
  if (!HasOwnColors(m)) return {};
  return ProfileFromPngChunks(m);
}

ProfileBytes RgbProfileForSave(const PictureMetadata& m) {
  ProfileBytes icc = m.Icc.empty() ? ProfileFromPngChunks(m) : m.Icc;
  // An embedded profile that is not RGB is dropped without falling back to the chunks, so the file
  // is then saved with no profile.
  if (!IccProfileIsRgb(icc)) icc.clear();
  return icc;
}

void ColorTransform::Release::operator()(void* handle) const {
  if (handle) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(handle));
}

ColorTransform ColorTransform::Make(const ProfileBytes& source, const ProfileBytes& destination) {
  ColorTransform t;
  // lcms2 takes lengths as 32-bit numbers, so a larger block is refused before the cast could cut
  // it short.
  if (source.empty() || source.size() > 0xFFFFFFFFu) return t;
  Profile in(cmsOpenProfileFromMem(source.data(), static_cast<cmsUInt32Number>(source.size())));
  Profile out(destination.empty()
                  ? cmsCreate_sRGBProfile()
                  : cmsOpenProfileFromMem(destination.data(), static_cast<cmsUInt32Number>(destination.size())));
  if (!in || !out) return t;
  const cmsColorSpaceSignature space = cmsGetColorSpace(static_cast<cmsHPROFILE>(in.get()));
  if (space != cmsSigRgbData && space != cmsSigGrayData) return t;
  if (cmsGetColorSpace(static_cast<cmsHPROFILE>(out.get())) != cmsSigRgbData) return t;
  t.GrayInput_ = space == cmsSigGrayData;
  // No one-pixel cache: the transform is used by several threads at once.
  cmsHTRANSFORM handle = cmsCreateTransform(static_cast<cmsHPROFILE>(in.get()), t.GrayInput_ ? TYPE_GRAY_8 : TYPE_BGR_8,
                                            static_cast<cmsHPROFILE>(out.get()), TYPE_BGR_8, INTENT_PERCEPTUAL,
                                            cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE);
  // An lcms2 transform does not need its profiles once it is made, so in and out may close on
  // return.
  if (handle) t.Handle_ = std::shared_ptr<void>(handle, Release{});
  return t;
}

void ColorTransform::Rows(const BYTE* in, LONG inStride, BYTE* out, LONG outStride, LONG width, LONG rows) const {
  if (!Handle_ || width <= 0 || rows <= 0) return;
  cmsHTRANSFORM handle = static_cast<cmsHTRANSFORM>(Handle_.get());
  ForRowBands(rows, static_cast<std::size_t>(width) * 3, [&](LONG first, LONG end) {
    // The band is rows first up to, but not including, end. Offsets are computed in size_t because
    // a 32-bit LONG could overflow: row 40000 at 60000 bytes a row is already 2.4 billion.
    cmsDoTransformLineStride(handle, in + static_cast<std::size_t>(first) * static_cast<std::size_t>(inStride),
                             out + static_cast<std::size_t>(first) * static_cast<std::size_t>(outStride),
                             static_cast<cmsUInt32Number>(width), static_cast<cmsUInt32Number>(end - first),
                             static_cast<cmsUInt32Number>(inStride), static_cast<cmsUInt32Number>(outStride), 0, 0);
  });
}

void ColorTransform::Colors(RGBQUAD* colors, int count) const {
  if (!Handle_ || count <= 0) return;
  BYTE in[256 * 3], out[256 * 3];
  // The buffers hold 256 colors, so entries past that stay unconverted.
  count = std::min(count, 256);
  for (int i = 0; i < count; ++i) {
    if (GrayInput_) {
      in[i] = colors[i].rgbGreen;
    } else {
      in[i * 3] = colors[i].rgbBlue;
      in[i * 3 + 1] = colors[i].rgbGreen;
      in[i * 3 + 2] = colors[i].rgbRed;
    }
  }
  cmsDoTransform(static_cast<cmsHTRANSFORM>(Handle_.get()), in, out, static_cast<cmsUInt32Number>(count));
  for (int i = 0; i < count; ++i) {
    colors[i].rgbBlue = out[i * 3];
    colors[i].rgbGreen = out[i * 3 + 1];
    colors[i].rgbRed = out[i * 3 + 2];
  }
}

std::string ColorProfileText(const PictureMetadata& m) {
  if (!m.Icc.empty()) {
    std::string name = "unnamed profile";
    if (m.Icc.size() <= 0xFFFFFFFFu) {
      Profile p(cmsOpenProfileFromMem(m.Icc.data(), static_cast<cmsUInt32Number>(m.Icc.size())));
      char text[256] = {};
      // The returned length includes the terminating null, so 1 means an empty description and the
      // name stays "unnamed profile".
      if (p && cmsGetProfileInfoASCII(static_cast<cmsHPROFILE>(p.get()), cmsInfoDescription, "en", "US", text,
                                      sizeof text) > 1)
        name = text;
      else if (!p)
        name = "unreadable profile";
    }
    char size[48];
    std::snprintf(size, sizeof size, " (ICC, %zu bytes)", m.Icc.size());
    return name + size;
  }
  if (m.SrgbIntent >= 0) return "sRGB";
  std::string text;
  if (m.Gamma.size() == 4) {
    char g[48];
    std::snprintf(g, sizeof g, "gamma %.5f", PngFixed(m.Gamma.data()));
    text = g;
  }
  if (m.Chromaticities.size() == 32) text += text.empty() ? "own primaries" : ", own primaries";
  return text.empty() ? "none (taken as sRGB)" : text;
}
