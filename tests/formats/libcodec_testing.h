// What the WebP and TIFF tests share: any picture file read by the reader its first
// bytes choose, as top-down RGB; the formats' own tools' PPM and PAM decodes; a
// record made from a picture; running a tool.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/codec.h"
#include "image/imagerecord.h"

namespace libcodectest {

struct Rgb {
  LONG Width = 0, Height = 0;
  std::vector<BYTE> Pixels;  // red, green, blue from the top-left
  bool operator==(const Rgb&) const = default;
};

// A picture as top-down RGB (8-bit ones through their colors).
Rgb RgbOf(const Picture& picture);
// The file read by the row its content chooses, with a silent report; empty Width
// when it is not read.
Rgb ReadAny(const std::string& path, bool read8Bit = false);
// A binary PPM (P6) or PAM (P7, RGB or RGB_ALPHA, alpha composited over white as the
// readers do); empty Width when it cannot be parsed.
Rgb ReadNetpbm(const std::string& path);
// The largest difference of one sample, and the PSNR in dB (99 for equal pictures).
int MaxDifference(const Rgb& a, const Rgb& b);
double Psnr(const Rgb& a, const Rgb& b);
// Installs the picture into the record (a loaded image).
void Install(ImageRecord& record, Picture&& picture);
// Runs a shell command; true when it exits 0. ToolPresent: the program is on PATH.
bool RunTool(const std::string& command);
bool ToolPresent(const std::string& program);

}  // namespace libcodectest
