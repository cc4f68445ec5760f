// The "HSV Adjust" dialog, driven by its controls' ids.
#include <gtest/gtest.h>

#include "color_dialog_test.h"

namespace {

using HsvTest = ColorDialogTest;

TEST_F(HsvTest, OpeningShowsZerosTheRangesAndTheOptions) {
  Place24Bit();
  Window().ProportSat = 1;
  Window().ProportVal = 0;
  EXPECT_TRUE(RunDialog(HsvCommand, [](HWND d) {
    EXPECT_EQ(GetWindowTextString(d), "HSV Adjust");
    for (int label : {IdHueLabel, IdSatLabel, IdValLabel}) EXPECT_EQ(Text(d, label), "0");
    EXPECT_TRUE(Checked(d, IdProportSaturation));
    EXPECT_FALSE(Checked(d, IdProportValue));
    Scroll(d, IdHueBar, SB_TOP);
    EXPECT_EQ(Text(d, IdHueLabel), "-359");
    Scroll(d, IdHueBar, SB_BOTTOM);
    EXPECT_EQ(Text(d, IdHueLabel), "359");
    Scroll(d, IdSatBar, SB_TOP);
    EXPECT_EQ(Text(d, IdSatLabel), "-255");
    Scroll(d, IdValBar, SB_BOTTOM);
    EXPECT_EQ(Text(d, IdValLabel), "255");
    Click(d, IDCANCEL);
  }));
}

// An 8-bit image follows the bars while the thumb is still being dragged; what is
// shown is always the saved colors with the current deltas.
TEST_F(HsvTest, An8BitImageFollowsEveryMovement) {
  Place8Bit();
  EXPECT_TRUE(RunDialog(HsvCommand, [&](HWND d) {
    Scroll(d, IdHueBar, SB_THUMBTRACK, 120);
    EXPECT_EQ(Color(1), (Rgb{1, 255, 1}));
    EXPECT_EQ(Shown(1), (Rgb{1, 255, 1}));
    Scroll(d, IdHueBar, SB_THUMBTRACK, 0);
    EXPECT_EQ(Color(1), (Rgb{255, 1, 1}));  // red through the conversion once, not twice
    Scroll(d, IdSatBar, SB_LINEUP);
    Scroll(d, IdValBar, SB_PAGEDOWN);
    EXPECT_EQ(Text(d, IdSatLabel), "-1");
    EXPECT_EQ(Text(d, IdValLabel), "10");
    Click(d, IDOK);
  }));
  // Black entries lighten; saturation -1 on the red, value +10 on everything.
  EXPECT_EQ(Color(2), (Rgb{9, 9, 9}));
}

// A 24-bit image changes only on "&Exec"; with all bars at 0 "&Exec" still takes
// every color through the conversion, and black pixels stay black.
TEST_F(HsvTest, A24BitImageWaitsForExec) {
  Place24Bit();
  EXPECT_TRUE(RunDialog(HsvCommand, [&](HWND d) {
    Click(d, IdHsvExec);
    EXPECT_EQ(AllColors(), (std::vector<Rgb>{{200, 100, 50}, {255, 1, 1}, {0, 0, 0}, {128, 128, 128}}));
    Drag(d, IdValBar, 100);
    EXPECT_EQ(Color(2), (Rgb{0, 0, 0}));
    Drag(d, IdHueBar, 120);
    EXPECT_EQ(Color(1), (Rgb{255, 1, 1}));
    Click(d, IdHsvExec);
    EXPECT_EQ(Color(2), (Rgb{0, 0, 0}));
    EXPECT_EQ(Color(1), (Rgb{1, 255, 1}));
    Click(d, IDOK);
  }));
}

// "&Updt" makes the current colors the saved ones: "&Exec" then applies the deltas
// again on top, and Cancel returns to the last "&Updt", not to the opening.
TEST_F(HsvTest, CancelAfterUpdtReturnsToTheLastUpdt) {
  for (bool eightBit : {false, true}) {
    SCOPED_TRACE(eightBit ? "8-bit" : "24-bit");
    eightBit ? Place8Bit() : Place24Bit();
    std::vector<BYTE> committed;
    EXPECT_TRUE(RunDialog(HsvCommand, [&](HWND d) {
      Drag(d, IdHueBar, 120);
      Click(d, IdHsvExec);
      EXPECT_EQ(Color(1), (Rgb{1, 255, 1}));
      Click(d, IdHsvUpdt);
      committed = ImageBytes();
      Click(d, IdHsvExec);
      EXPECT_EQ(Color(1), (Rgb{1, 1, 255}));
      Click(d, IDCANCEL);
    }));
    EXPECT_EQ(ImageBytes(), committed);
    EXPECT_EQ(Color(1), (Rgb{1, 255, 1}));
  }
}

// The boxes invert their options, which stay so after the dialog, and do not
// re-apply the adjustment.
TEST_F(HsvTest, TheProportionalBoxesToggleTheirOptions) {
  Place24Bit();
  Window().ProportSat = 1;
  Window().ProportVal = 1;
  EXPECT_TRUE(RunDialog(HsvCommand, [&](HWND d) {
    Drag(d, IdSatBar, -128);
    Click(d, IdProportSaturation);
    EXPECT_FALSE(Checked(d, IdProportSaturation));
    EXPECT_EQ(Window().ProportSat, 0);
    EXPECT_EQ(Color(0), (Rgb{200, 100, 50}));
    Click(d, IdHsvExec);
    EXPECT_EQ(Color(0), (Rgb{200, 167, 150}));
    Click(d, IdProportValue);
    EXPECT_FALSE(Checked(d, IdProportValue));
    Click(d, IdProportValue);
    EXPECT_TRUE(Checked(d, IdProportValue));
    Click(d, IdProportValue);
    Click(d, IDCANCEL);
  }));
  EXPECT_EQ(Window().ProportSat, 0);
  EXPECT_EQ(Window().ProportVal, 0);
}

}  // namespace
