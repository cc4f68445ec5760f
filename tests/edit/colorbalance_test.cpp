// The "Color Balance" and "Contrast Enhancement" dialogs, driven by their controls' ids.
#include <gtest/gtest.h>

#include "color_dialog_test.h"

namespace {

using BalanceTest = ColorDialogTest;
using ContrastTest = ColorDialogTest;

TEST_F(BalanceTest, OpeningShowsZerosAndTheRanges) {
  Place24Bit();
  // RunDialog returns false when the script never ran, so the checks inside it cannot be skipped
  // unnoticed.
  EXPECT_TRUE(RunDialog(BalanceCommand, [](HWND d) {
    EXPECT_EQ(GetWindowTextString(d), "Color Balance");
    for (int label : {IdRedBalanceLabel, IdGreenBalanceLabel, IdBlueBalanceLabel}) EXPECT_EQ(Text(d, label), "0");
    Scroll(d, IdGreenBalance, SB_TOP);
    EXPECT_EQ(Text(d, IdGreenBalanceLabel), "-255");
    Scroll(d, IdBlueBalance, SB_BOTTOM);
    EXPECT_EQ(Text(d, IdBlueBalanceLabel), "255");
    Click(d, IDCANCEL);
  }));
}

// An 8-bit image follows the end of each scroll action, not the thumb's tracking.
TEST_F(BalanceTest, An8BitImageFollowsTheEndOfEachScroll) {
  Place8Bit();
  EXPECT_TRUE(RunDialog(BalanceCommand, [&](HWND d) {
    Scroll(d, IdRedBalance, SB_THUMBTRACK, 100);
    EXPECT_EQ(Text(d, IdRedBalanceLabel), "100");
    EXPECT_EQ(Color(0), (Rgb{200, 100, 50}));
    Scroll(d, IdRedBalance, SB_ENDSCROLL);
    // The bar's 100 reaches the color table only now: red 200 + 100 is held to 255.
    EXPECT_EQ(Color(0), (Rgb{255, 100, 50}));
    Scroll(d, IdGreenBalance, SB_PAGEUP);
    Scroll(d, IdGreenBalance, SB_ENDSCROLL);
    // One page is 10, so green falls from 100 to 90 and from 128 to 118, while 0 stays 0. Red
    // keeps its +100.
    EXPECT_EQ(AllColors(), (std::vector<Rgb>{{255, 90, 50}, {255, 0, 0}, {100, 0, 0}, {228, 118, 128}}));
    Click(d, IDOK);
  }));
  EXPECT_EQ(Color(0), (Rgb{255, 90, 50}));
}

TEST_F(BalanceTest, A24BitImageWaitsForExec) {
  Place24Bit();
  EXPECT_TRUE(RunDialog(BalanceCommand, [&](HWND d) {
    Drag(d, IdRedBalance, 100);
    Drag(d, IdBlueBalance, -60);
    EXPECT_EQ(Color(0), (Rgb{200, 100, 50}));
    Click(d, IdBalanceExec);
    // Each sum is held within 0 to 255: blue 50 - 60 gives 0, and 128 - 60 gives 68.
    EXPECT_EQ(AllColors(), (std::vector<Rgb>{{255, 100, 0}, {255, 0, 0}, {100, 0, 0}, {228, 128, 68}}));
    // Each application starts again from the saved colors.
    Drag(d, IdRedBalance, 0);
    Click(d, IdBalanceExec);
    // Blue still stands at -60. Had the shifts piled up on the previewed colors, red would have
    // stayed at 255.
    EXPECT_EQ(Color(0), (Rgb{200, 100, 0}));
    Click(d, IDOK);
  }));
}

TEST_F(ContrastTest, BothKindsOfImageFollowTheEndOfEachScroll) {
  for (bool eightBit : {false, true}) {
    SCOPED_TRACE(eightBit ? "8-bit" : "24-bit");
    // Each pass needs a fresh picture, because the OK at its end keeps the altered colors.
    eightBit ? Place8Bit() : Place24Bit();
    EXPECT_TRUE(RunDialog(ContrastCommand, [&](HWND d) {
      EXPECT_EQ(GetWindowTextString(d), "Contrast Enhancement");
      EXPECT_EQ(Text(d, IdContrastLabel), "0");
      Scroll(d, IdContrastBar, SB_THUMBTRACK, 256);
      EXPECT_EQ(Color(0), (Rgb{200, 100, 50}));
      Scroll(d, IdContrastBar, SB_ENDSCROLL);
      // Each channel moves away from the pixel's mean by its distance times position / 256. The
      // mean of (200, 100, 50) is 116, so 200 + 84 is held to 255, 100 - 16 gives 84 and 50 - 66
      // is held to 0.
      EXPECT_EQ(Color(0), (Rgb{255, 84, 0}));
      Scroll(d, IdContrastBar, SB_TOP);
      Scroll(d, IdContrastBar, SB_ENDSCROLL);
      EXPECT_EQ(Text(d, IdContrastLabel), "-256");
      // At -256 the whole distance is taken away, which leaves the mean in all three channels: 255
      // / 3 = 85 for pure red.
      EXPECT_EQ(AllColors(), (std::vector<Rgb>{{116, 116, 116}, {85, 85, 85}, {0, 0, 0}, {128, 128, 128}}));
      EXPECT_EQ(Shown(1), (Rgb{85, 85, 85}));
      // Back at 0 the image is as it was when the dialog opened.
      Drag(d, IdContrastBar, 0);
      EXPECT_EQ(AllColors(), Colors);
      Drag(d, IdContrastBar, 128);
      Click(d, IDOK);
    }));
    // Half the distance is added at 128: 200 + 42, 100 - 8 and 50 - 33.
    EXPECT_EQ(Color(0), (Rgb{242, 92, 17}));
  }
}

}  // namespace
