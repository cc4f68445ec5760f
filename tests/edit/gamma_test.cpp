// The "Gamma Correction" dialog, driven by its controls' ids.
#include <gtest/gtest.h>

#include "color_dialog_test.h"
#include "edit/gamma.h"

namespace {

using GammaTest = ColorDialogTest;

std::vector<int> Positions(HWND d) {
  return {Position(d, IdRedGamma), Position(d, IdGreenGamma), Position(d, IdBlueGamma)};
}
std::vector<std::string> Labels(HWND d) {
  return {Text(d, IdRedGammaLabel), Text(d, IdGreenGammaLabel), Text(d, IdBlueGammaLabel)};
}

TEST_F(GammaTest, OpeningShowsZerosTheRangeAndTheLock) {
  Place24Bit();
  for (std::int16_t lock : {1, 0}) {
    Window().LockRGBGamma = lock;
    EXPECT_TRUE(RunDialog(GammaCommand, [&](HWND d) {
      EXPECT_EQ(GetWindowTextString(d), "Gamma Correction");
      EXPECT_EQ(Labels(d), (std::vector<std::string>{"0", "0", "0"}));
      EXPECT_EQ(Checked(d, IdLockRGB), lock != 0);
      Scroll(d, IdBlueGamma, SB_TOP);
      EXPECT_EQ(Text(d, IdBlueGammaLabel), "-99");
      Scroll(d, IdBlueGamma, SB_BOTTOM);
      EXPECT_EQ(Text(d, IdBlueGammaLabel), "300");
      Click(d, IDCANCEL);
    }));
  }
}

// With the lock on, any bar moves the other two, and a 24-bit image follows at once.
TEST_F(GammaTest, TheLockMovesAllThreeBars) {
  Place24Bit();
  Window().LockRGBGamma = 1;
  EXPECT_TRUE(RunDialog(GammaCommand, [&](HWND d) {
    Drag(d, IdGreenGamma, -50);
    EXPECT_EQ(Positions(d), (std::vector<int>{-50, -50, -50}));
    EXPECT_EQ(Labels(d), (std::vector<std::string>{"-50", "-50", "-50"}));
    EXPECT_EQ(Color(0), (Rgb{157, 39, 10}));
    EXPECT_EQ(Color(3), (Rgb{64, 64, 64}));
    Scroll(d, IdBlueGamma, SB_PAGEDOWN);
    Scroll(d, IdBlueGamma, SB_ENDSCROLL);
    EXPECT_EQ(Positions(d), (std::vector<int>{-40, -40, -40}));
    Click(d, IDOK);
  }));
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(GammaTableG[i], GammaTableR[i]);
    EXPECT_EQ(GammaTableB[i], GammaTableR[i]);
  }
}

// Without the lock each bar goes alone; an 8-bit image follows the end of each
// scroll action, a 24-bit one waits for "&Exec".
TEST_F(GammaTest, WithoutTheLockEachBarGoesAlone) {
  for (bool eightBit : {true, false}) {
    SCOPED_TRACE(eightBit ? "8-bit" : "24-bit");
    eightBit ? Place8Bit() : Place24Bit();
    Window().LockRGBGamma = 0;
    EXPECT_TRUE(RunDialog(GammaCommand, [&](HWND d) {
      Drag(d, IdRedGamma, 100);
      Drag(d, IdBlueGamma, -50);
      EXPECT_EQ(Positions(d), (std::vector<int>{100, 0, -50}));
      const Rgb expected{226, 100, 10};
      EXPECT_EQ(Color(0), eightBit ? expected : Colors[0]);
      Click(d, IdGammaExec);
      EXPECT_EQ(Color(0), expected);
      Click(d, IDOK);
    }));
  }
}

// Turning the lock on brings green and blue to red's position; an 8-bit image
// follows at once. The option stays changed after Cancel.
TEST_F(GammaTest, TurningTheLockOnSetsTheBarsToRed) {
  for (bool eightBit : {true, false}) {
    SCOPED_TRACE(eightBit ? "8-bit" : "24-bit");
    eightBit ? Place8Bit() : Place24Bit();
    Window().LockRGBGamma = 0;
    EXPECT_TRUE(RunDialog(GammaCommand, [&](HWND d) {
      Drag(d, IdRedGamma, 100);
      Drag(d, IdGreenGamma, 20);
      Click(d, IdLockRGB);
      EXPECT_TRUE(Checked(d, IdLockRGB));
      EXPECT_EQ(Window().LockRGBGamma, 1);
      EXPECT_EQ(Positions(d), (std::vector<int>{100, 100, 100}));
      EXPECT_EQ(Labels(d), (std::vector<std::string>{"100", "100", "100"}));
      EXPECT_EQ(Color(0), eightBit ? (Rgb{226, 160, 113}) : Colors[0]);
      Click(d, IdLockRGB);
      EXPECT_FALSE(Checked(d, IdLockRGB));
      EXPECT_EQ(Positions(d), (std::vector<int>{100, 100, 100}));
      Click(d, IdLockRGB);
      Click(d, IDCANCEL);
    }));
    EXPECT_EQ(Window().LockRGBGamma, 1);
    EXPECT_EQ(AllColors(), Colors);
  }
}

}  // namespace
