// The wheel over a value dialog's scroll bar: each notch moves the bar as a click on
// its arrow does, and the value's label, the preview and the option follow.
#include <cstdlib>
#include <string>
#include <vector>

#include "color_dialog_test.h"
#include "resources/contactsheetoptionsids.h"
#include "resources/jpegoptionsids.h"
#include "resources/slideshowoptionsids.h"

namespace {

struct WheelCase {
  const char* name;
  UINT command;
  const char* templateName;
  int bar;
  int label;
  int steps;  // positive: away from the user, toward the bar's top or left
};

const WheelCase Cases[] = {
    {"JPEG quality", CM_JPEGOPTIONS, "TJpegOptions", IdQuality, IdQualityLabel, -1},
    {"JPEG smoothing", CM_JPEGOPTIONS, "TJpegOptions", IdSmooth, IdSmoothLabel, -2},
    {"JPEG colors", CM_JPEGOPTIONS, "TJpegOptions", IdNColors, IdNColorsLabel, 3},
    {"hue", CM_HSVADJUST, "THSVAdj", IdHueBar, IdHueLabel, -1},
    {"saturation", CM_HSVADJUST, "THSVAdj", IdSatBar, IdSatLabel, 1},
    {"value", CM_HSVADJUST, "THSVAdj", IdValBar, IdValLabel, -1},
    {"red balance", CM_COLORBALANCE, "TColorBal", IdRedBalance, IdRedBalanceLabel, -1},
    {"blue balance", CM_COLORBALANCE, "TColorBal", IdBlueBalance, IdBlueBalanceLabel, 1},
    {"contrast", CM_CONTRAST, "TContrastEnh", IdContrastBar, IdContrastLabel, -1},
    {"green gamma", CM_GAMMA, "TGamma", IdGreenGamma, IdGreenGammaLabel, -1},
    {"slideshow delay", CM_SLIDESHOWOPTIONS, "TSlideShowOptions", IdDelay, IdDelayLabel, -1},
    {"contact columns", CM_CONTACTSHEETOPTIONS, "TContactSheetOptions", IdColumns, IdColumnsLabel, 1},
};

// What the dialog shows and does after the bar is worked: the bar, every label's
// text, and the picture's colors (the preview) while the dialog is up.
struct Seen {
  int position = 0;
  std::string label;
  std::vector<Rgb> colors;
  bool operator==(const Seen&) const = default;
};

class DialogWheelTest : public ColorDialogTest {
 protected:
  Seen Work(const WheelCase& c, const std::function<void(HWND)>& act, Seen* before = nullptr) {
    Place8Bit();
    Seen seen;
    const bool ran = RunDialog(ColorCommand{c.name, c.command, c.templateName}, [&](HWND d) {
      if (before) *before = Seen{Position(d, c.bar), Text(d, c.label), AllColors()};
      act(d);
      seen = Seen{Position(d, c.bar), Text(d, c.label), AllColors()};
      Click(d, IDCANCEL);
    });
    EXPECT_TRUE(ran) << c.name;
    return seen;
  }
};

TEST_F(DialogWheelTest, EachNotchIsAClickOnAnArrow) {
  for (const WheelCase& c : Cases) {
    SCOPED_TRACE(c.name);
    Seen before;
    const Seen wheeled = Work(
        c, [&](HWND d) { Wheel(d, c.bar, c.steps); }, &before);
    const Seen clicked = Work(c, [&](HWND d) {
      for (int i = 0; i < std::abs(c.steps); ++i) {
        Scroll(d, c.bar, c.steps > 0 ? SB_LINEUP : SB_LINEDOWN);
        Scroll(d, c.bar, SB_ENDSCROLL);
      }
    });
    EXPECT_EQ(wheeled.position, before.position - c.steps);
    EXPECT_NE(wheeled.label, before.label);
    EXPECT_EQ(wheeled, clicked);
  }
}

TEST_F(DialogWheelTest, TheOptionFollowsTheWheel) {
  Window().JpegQuality = 75;
  Window().DelaySlideshow = 5;
  const struct {
    UINT command;
    const char* templateName;
    int bar;
  } dialogs[] = {{CM_JPEGOPTIONS, "TJpegOptions", IdQuality}, {CM_SLIDESHOWOPTIONS, "TSlideShowOptions", IdDelay}};
  for (const auto& dialog : dialogs) {
    Headless().OnDialog(dialog.templateName, [bar = dialog.bar](HWND d) {
      Wheel(d, bar, -2);
      Click(d, IDOK);
    });
    Command(dialog.command);
  }
  EXPECT_EQ(Window().JpegQuality, 77);
  EXPECT_EQ(Window().DelaySlideshow, 7);
}

}  // namespace
