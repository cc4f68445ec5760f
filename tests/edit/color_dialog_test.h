// The program with a small image in it, and one of the color dialogs run from its
// menu command with a script that works its controls by id.
#pragma once
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "edit/colorranges.h"
#include "resources/colorbalanceids.h"
#include "resources/contrastids.h"
#include "resources/gammaids.h"
#include "resources/hsvadjustids.h"
#include "support/dialogdriver.h"
#include "support/fixture.h"

using namespace dialogdriver;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// One of the four color commands with its template.
struct ColorCommand {
  const char* name;
  UINT command;
  const char* templateName;
};
inline const ColorCommand HsvCommand{"HSV", CM_HSVADJUST, "THSVAdj"};
inline const ColorCommand BalanceCommand{"Balance", CM_COLORBALANCE, "TColorBal"};
inline const ColorCommand ContrastCommand{"Contrast", CM_CONTRAST, "TContrastEnh"};
inline const ColorCommand GammaCommand{"Gamma", CM_GAMMA, "TGamma"};

class ColorDialogTest : public ProgramTest {
 protected:
  // The colors of the test pictures: one row of four pixels, or a color table of four
  // entries shown by a row of four pixels.
  static inline const std::vector<Rgb> Colors = {{200, 100, 50}, {255, 0, 0}, {0, 0, 0}, {128, 128, 128}};

  void Place24Bit(const std::vector<Rgb>& colors = Colors) {
    std::vector<BYTE> pixels;
    for (const Rgb& c : colors) pixels.insert(pixels.end(), {BYTE(c.b), BYTE(c.g), BYTE(c.r)});
    PlaceImage(static_cast<LONG>(colors.size()), 1, 24, pixels);
    RunUntilIdle();
  }
  void Place8Bit(const std::vector<Rgb>& colors = Colors) {
    std::vector<RGBQUAD> table;
    std::vector<BYTE> pixels;
    for (const Rgb& c : colors) {
      pixels.push_back(static_cast<BYTE>(table.size()));
      table.push_back(RGBQUAD{BYTE(c.b), BYTE(c.g), BYTE(c.r), 0});
    }
    PlaceImage(static_cast<LONG>(colors.size()), 1, 8, pixels, table);
    RunUntilIdle();
  }

  // The colors of the image: its pixels (24-bit) or its color table entries (8-bit).
  Rgb Color(int i) {
    const TImageWindow& w = Window();
    if (w.Is8Bit) return {w.ColorTable[i].rgbRed, w.ColorTable[i].rgbGreen, w.ColorTable[i].rgbBlue};
    const BYTE* p = w.Bits + i * 3;
    return {p[2], p[1], p[0]};
  }
  std::vector<Rgb> AllColors() {
    std::vector<Rgb> c;
    for (int i = 0; i < static_cast<int>(Colors.size()); ++i) c.push_back(Color(i));
    return c;
  }
  // What the window shows at pixel i of the row.
  Rgb Shown(int i) {
    const std::uint32_t p = Pixel(i, 0);
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
  }
  // The bytes a Cancel must bring back.
  std::vector<BYTE> ImageBytes() {
    const TImageWindow& w = Window();
    if (w.Is8Bit) {
      const BYTE* t = reinterpret_cast<const BYTE*>(w.ColorTable);
      return std::vector<BYTE>(t, t + w.ColorTableSize);
    }
    return std::vector<BYTE>(w.Bits, w.Bits + w.ImageSize);
  }

  // Runs the command; the script runs once its dialog is up. False when no dialog
  // came up.
  bool RunDialog(const ColorCommand& c, std::function<void(HWND)> script) {
    bool ran = false;
    Headless().OnDialog(c.templateName, [&, script](HWND dialog) {
      ran = true;
      script(dialog);
    });
    Command(c.command);
    return ran;
  }
};
