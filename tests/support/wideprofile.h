// A wide-gamut profile for the color tests, made with lcms2 itself (Display P3: the
// P3 primaries, D65 white, sRGB's curve), and lcms2's own transicc as the oracle.
#pragma once
#include <lcms2.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace wideprofile {

inline std::vector<std::uint8_t> DisplayP3() {
  const cmsCIExyY white{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
  const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  cmsMLUsetASCII(mlu, "en", "US", "Display P3 (test)");
  cmsWriteTag(p, cmsSigProfileDescriptionTag, mlu);
  cmsMLUfree(mlu);
  cmsUInt32Number bytes = 0;
  cmsSaveProfileToMem(p, nullptr, &bytes);
  std::vector<std::uint8_t> block(bytes);
  cmsSaveProfileToMem(p, block.data(), &bytes);
  cmsCloseProfile(p);
  cmsFreeToneCurve(curve);
  return block;
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

using Rgb = std::array<int, 3>;

// transicc's answer for each color from the profile file to sRGB, perceptual intent
// with black-point compensation, clipped to the range and rounded to 8 bits; empty when it cannot be run.
inline std::vector<Rgb> Transicc(const std::string& profilePath, const std::vector<Rgb>& colors) {
  std::string input;
  for (const Rgb& c : colors)
    input += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\n";
  const std::string command =
      "printf '" + input + "' | transicc -t0 -b -s -n -q '-i" + profilePath + "' '-o*sRGB' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::vector<Rgb> out;
  double r, g, b;
  while (std::fscanf(pipe, "%lf %lf %lf", &r, &g, &b) == 3)
    out.push_back({static_cast<int>(r + 0.5), static_cast<int>(g + 0.5), static_cast<int>(b + 0.5)});
  pclose(pipe);
  if (out.size() != colors.size()) return {};
  return out;
}

// A handful of colors: the primaries, secondaries, grays and a few in between.
inline const std::vector<Rgb>& TestColors() {
  static const std::vector<Rgb> colors{{255, 0, 0},     {0, 255, 0},    {0, 0, 255},     {255, 255, 0},
                                       {0, 255, 255},   {255, 0, 255},  {255, 255, 255}, {0, 0, 0},
                                       {128, 128, 128}, {200, 100, 50}, {10, 20, 30},    {90, 200, 160}};
  return colors;
}

}  // namespace wideprofile
