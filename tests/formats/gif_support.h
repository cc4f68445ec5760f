// Helpers of the GIF tests that look at the program: the image record as rows of
// indexes, the message-box texts, and Pillow's view of a file.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/imagewindow.h"

namespace giftest {

// The 8-bit image's indexes, top row first, Width bytes a row.
std::vector<BYTE> TopDownIndexes(const TImageWindow& w);
// The first n entries of ColorTable as red, green, blue bytes in hexadecimal.
std::string ColorsHex(const TImageWindow& w, int n);

// A Python interpreter that has Pillow, or empty.
const std::string& PillowPython();

// What Pillow decodes as the first image of a file.
struct PillowView {
  int Width = 0;
  int Height = 0;
  std::uint64_t IndexHash = 0;
  int Colors = 0;
  std::string PaletteHex;  // red, green, blue of each entry
};
// Empty when Pillow refuses the file (or is missing).
std::optional<PillowView> PillowRead(const std::string& path);

}  // namespace giftest
