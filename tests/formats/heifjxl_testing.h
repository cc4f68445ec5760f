// Helpers of the AVIF, HEIC and JPEG XL tests: their fixtures, pictures compared as
// colors, the PSNR of two pictures, the formats' own tools.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "formats/codec.h"
#include "formats/png/png.h"
#include "image/imagerecord.h"
#include "support/fixture.h"

namespace heifjxltest {

inline std::string Fixture(const std::string& name) { return ProjectRoot() + "/tests/formats/heifjxlref/" + name; }

inline ReadResult ReadWith(ReaderFunction reader, const std::string& path, CodecReport& report) {
  return reader(ImageSource::File(path), ReadOptions{}, report);
}

inline ReadResult ReadPng(const std::string& path) {
  SilentReport report;
  return ReadPNG(ImageSource::File(path), ReadOptions{}, report);
}

// A pixel's blue, green and red, through the color table of an 8-bit picture.
inline void ColorAt(const Picture& p, LONG x, LONG y, int bgr[3]) {
  const LONG rowBytes = DibRowBytes(p.Header.biWidth, p.Header.biBitCount);
  const BYTE* row = p.Bits.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowBytes);
  if (p.Header.biBitCount == 8) {
    const RGBQUAD& c = p.Colors[row[x]];
    bgr[0] = c.rgbBlue;
    bgr[1] = c.rgbGreen;
    bgr[2] = c.rgbRed;
  } else {
    for (int k = 0; k < 3; ++k) bgr[k] = row[x * 3 + k];
  }
}

// Calls visit(p, q) with each blue, green and red sample of a and the same sample of
// b, two pictures of one size.
template <class Visit>
void ForEachSamplePair(const Picture& a, const Picture& b, Visit visit) {
  for (LONG y = 0; y < a.Header.biHeight; ++y)
    for (LONG x = 0; x < a.Header.biWidth; ++x) {
      int p[3], q[3];
      ColorAt(a, x, y, p);
      ColorAt(b, x, y, q);
      for (int k = 0; k < 3; ++k) visit(p[k], q[k]);
    }
}

// The largest difference of a sample between two pictures of one size (1000 when the
// sizes differ).
inline int LargestDifference(const Picture& a, const Picture& b) {
  if (a.Header.biWidth != b.Header.biWidth || a.Header.biHeight != b.Header.biHeight) return 1000;
  int largest = 0;
  ForEachSamplePair(a, b, [&](int p, int q) { largest = std::max(largest, std::abs(p - q)); });
  return largest;
}

// The peak signal-to-noise ratio in dB (1000 for equal pictures, 0 for other sizes).
inline double Psnr(const Picture& a, const Picture& b) {
  if (a.Header.biWidth != b.Header.biWidth || a.Header.biHeight != b.Header.biHeight) return 0;
  double sum = 0;
  ForEachSamplePair(a, b, [&](int p, int q) { sum += double(p - q) * (p - q); });
  if (sum == 0) return 1000;
  const double mse = sum / (3.0 * a.Header.biWidth * a.Header.biHeight);
  return 10 * std::log10(255.0 * 255.0 / mse);
}

// A record holding the picture.
inline void Install(ImageRecord& record, ReadResult&& read) {
  InstallImage(record, std::move(read.Image));
  record.ImageLoaded = 1;
}

// A 24-bit record of noise over a gradient, width x height.
inline void NoisyRecord(ImageRecord& record, LONG width, LONG height) {
  Picture p;
  InitDibHeader(p.Header, width, height, 24);
  const LONG rowBytes = DibRowBytes(width, 24);
  p.Bits.reset(AllocImageBits(static_cast<std::size_t>(rowBytes) * height));
  std::mt19937 random(7);
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < rowBytes; ++x) p.Bits.get()[y * rowBytes + x] = static_cast<BYTE>((x + y) / 4 + random() % 64);
  InstallImage(record, std::move(p));
  record.ImageLoaded = 1;
}

// Whether the tool runs here.
inline bool HaveTool(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace heifjxltest
