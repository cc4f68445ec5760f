// Helpers of the JPEG tests: the library's own djpeg as the reference decoder, and a
// reader of the markers a written file holds.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "support/fixture.h"

// A decoded picture: width x height pixels of 1 (gray) or 3 (R, G, B) samples, top
// row first.
struct PnmImage {
  int Width = 0, Height = 0, Channels = 0;
  std::vector<BYTE> Samples;
  const BYTE* Pixel(int x, int y) const { return &Samples[(static_cast<size_t>(y) * Width + x) * Channels]; }
};

// Runs djpeg with those options on a file; nothing when it fails.
std::optional<PnmImage> Djpeg(const std::string& file, const std::string& options = "");

// What the markers of a JPEG file say, up to the first scan.
struct JpegMarkers {
  int FrameMarker = 0;  // 0xC0, 0xC1, 0xC2...
  int Width = 0, Height = 0;
  std::vector<int> HSampling, VSampling;  // per component
  std::vector<int> QuantEntries;          // every entry of every table
  bool HasJfif = false;
};
std::optional<JpegMarkers> ReadJpegMarkers(const std::string& file);

// The program with the JPEG reader and writer called as the file commands call them.
class JpegTest : public ProgramTest {
 protected:
  // Reads a file as "Open" does (operation 5 announced); on success the image is
  // held, as the command would record it.
  int Read(const std::string& path);
  // Writes the image as "Save" does (operation 1 announced).
  int Write(const std::string& path);
  // An absolute corpus path (the reader's tests do not depend on the working directory).
  std::string Corpus(const std::string& name);
  // Pixel (x, y) counted from the top of the picture: B, G, R for a 24-bit image.
  const BYTE* ImagePixel(int x, int y);
  // A 24-bit test picture: a smooth color pattern with distinct corners.
  void PlacePattern(LONG width, LONG height);
  std::vector<std::string> MessageTexts();
  // The file names in the test's directory.
  std::vector<std::string> FilesInTempDir();
};
