// Times the display's color transform (ColorTransform::Rows, lcms2, perceptual with
// black-point compensation) from a Display P3 profile to sRGB over a full-HD view's
// pixels and over a whole 12-megapixel picture, and the making of the transform.
//   g++ -O2 -std=c++20 -I. -Ibuild/formats-include bench/colortransform.cpp \
//       formats/color/colorprofile.cpp image/rowbands.cpp -llcms2 -o colortransform
#include "formats/color/colorprofile.h"  // before lcms2.h, whose TRUE and FALSE are macros

#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

std::vector<std::uint8_t> DisplayP3() {
  const cmsCIExyY white{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
  const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsUInt32Number bytes = 0;
  cmsSaveProfileToMem(p, nullptr, &bytes);
  std::vector<std::uint8_t> block(bytes);
  cmsSaveProfileToMem(p, block.data(), &bytes);
  cmsCloseProfile(p);
  cmsFreeToneCurve(curve);
  return block;
}

double Ms(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

}  // namespace

int main() {
  const auto p3 = DisplayP3();
  auto t0 = std::chrono::steady_clock::now();
  const ColorTransform t = ColorTransform::Make(p3, {});
  std::printf("make the transform: %.2f ms\n", Ms(t0));
  struct Size {
    const char* name;
    LONG w, h;
  } sizes[] = {{"1920x1080 view", 1920, 1080}, {"4000x3000 picture", 4000, 3000}};
  for (const Size& s : sizes) {
    std::vector<BYTE> pixels(static_cast<std::size_t>(s.w) * s.h * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<BYTE>(i * 2654435761u >> 24);
    double best = 1e9;
    for (int run = 0; run < 7; ++run) {
      t0 = std::chrono::steady_clock::now();
      t.Rows(pixels.data(), s.w * 3, pixels.data(), s.w * 3, s.w, s.h);
      best = std::min(best, Ms(t0));
    }
    std::printf("%s: %.1f ms (%.0f Mpixel/s)\n", s.name, best, s.w * s.h / best / 1000.0);
  }
}
