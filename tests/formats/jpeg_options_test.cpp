// The "Jpeg Options" dialog, driven by its controls' ids, and TValueScrollBar.
#include <gtest/gtest.h>

#include <functional>

#include "app/commands.h"
#include "app/jpegoptions.h"
#include "app/valuescrollbar.h"
#include "formats/jpeg_testing.h"
#include "platform/win/input.h"
#include "tests/support/dialogdriver.h"

namespace {

using namespace win::input;
using namespace dialogdriver;

// Tests script the options dialog while it is up, then read the main window's option values to see
// what was kept. The dialog works on a copy of those values: OK or Enter writes the copy back,
// Cancel or Escape drops it. A script must therefore end by closing the dialog, since the checks
// after RunDialog look at the result of that. The last test leaves the program's own dialog aside
// and runs a single scroll bar in a small dialog class, counting the messages it sends to its
// parent.
class JpegOptionsTest : public ProgramTest {
 protected:
  // Opens the dialog with the command and runs the script once it is up.
  void RunDialog(std::function<void(HWND)> script) {
    // Without this flag a command that opens no dialog would pass, because the expectations inside
    // the script would never run. The callback holds it by reference, which works as the script
    // runs before Command returns.
    bool ran = false;
    Headless().OnDialog("TJpegOptions", [&, script](HWND dialog) {
      ran = true;
      script(dialog);
    });
    Command(CM_JPEGOPTIONS);
    EXPECT_TRUE(ran);
  }
  JpegOptionValues Options() { return OptionsOf(Window()); }
  void SetOptions(const JpegOptionValues& v) { StoreOptions(v, Window()); }
};

// Compares field by field, so an option added to the struct has to be added here too, or a
// difference in it goes unnoticed.
bool operator==(const JpegOptionValues& a, const JpegOptionValues& b) {
  return a.Quant2Pass == b.Quant2Pass && a.OptimizeEntropy == b.OptimizeEntropy &&
         a.FloydStDithering == b.FloydStDithering && a.GrayScaleLoad == b.GrayScaleLoad &&
         a.GrayScaleSave == b.GrayScaleSave && a.SmoothFactor == b.SmoothFactor && a.JpegQuality == b.JpegQuality &&
         a.NColorsQuant == b.NColorsQuant && a.SamplingFactors == b.SamplingFactors;
}

// Something other than every default, in every option.
constexpr JpegOptionValues Unusual{0, 0, 0, 1, 1, 40, 50, 64, 156};

TEST_F(JpegOptionsTest, OpeningShowsTheOptions) {
  SetOptions(DefaultJpegOptions);
  RunDialog([](HWND d) {
    EXPECT_EQ(GetWindowTextString(d), "Jpeg Options");
    EXPECT_EQ(Text(d, IdQualityLabel), "75");
    EXPECT_EQ(Text(d, IdSmoothLabel), "0");
    EXPECT_EQ(Text(d, IdNColorsLabel), "256");
    EXPECT_FALSE(Checked(d, IdOnePass));
    EXPECT_TRUE(Checked(d, IdTwoPass));
    EXPECT_TRUE(Checked(d, IdSampling2h2v));
    EXPECT_FALSE(Checked(d, IdSampling2h1v));
    EXPECT_TRUE(Checked(d, IdDithering));
    EXPECT_TRUE(Checked(d, IdEntropy));
    EXPECT_FALSE(Checked(d, IdLoadGray));
    EXPECT_FALSE(Checked(d, IdSaveGray));
    // Asks the control itself, so a label that is right beside a thumb left elsewhere still fails.
    EXPECT_EQ(GetScrollPos(GetDlgItem(d, IdQuality), SB_CTL), 75);
    Click(d, IDCANCEL);
  });
  // The second round turns each button and number the other way, so a control that ignores the
  // options cannot pass both. Here 156 selects the 2h1v button.
  SetOptions(Unusual);
  RunDialog([](HWND d) {
    EXPECT_EQ(Text(d, IdQualityLabel), "50");
    EXPECT_EQ(Text(d, IdSmoothLabel), "40");
    EXPECT_EQ(Text(d, IdNColorsLabel), "64");
    EXPECT_TRUE(Checked(d, IdOnePass));
    EXPECT_FALSE(Checked(d, IdTwoPass));
    EXPECT_TRUE(Checked(d, IdSampling2h1v));
    EXPECT_FALSE(Checked(d, IdSampling2h2v));
    EXPECT_FALSE(Checked(d, IdDithering));
    EXPECT_FALSE(Checked(d, IdEntropy));
    EXPECT_TRUE(Checked(d, IdLoadGray));
    EXPECT_TRUE(Checked(d, IdSaveGray));
    Click(d, IDCANCEL);
  });
}

// The second dialog starts from the 40 that OK stored, so finding 40 again shows that Cancel
// dropped the 90.
TEST_F(JpegOptionsTest, QualityDraggedThenOkOrCancel) {
  RunDialog([](HWND d) {
    Drag(d, IdQuality, 40);
    Click(d, IDOK);
  });
  EXPECT_EQ(Window().JpegQuality, 40);
  RunDialog([](HWND d) {
    Drag(d, IdQuality, 90);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Window().JpegQuality, 40);
}

// The label follows the thumb at once; the copy takes the value when the scroll
// action ends.
TEST_F(JpegOptionsTest, ValueEntersTheCopyAtTheEndOfTheScroll) {
  RunDialog([](HWND d) {
    // A bare SB_THUMBTRACK with no SB_ENDSCROLL after it: the label says 33, yet OK writes back
    // the 75 the copy still holds.
    Scroll(d, IdQuality, SB_THUMBTRACK, 33);
    EXPECT_EQ(Text(d, IdQualityLabel), "33");
    Click(d, IDOK);
  });
  EXPECT_EQ(Window().JpegQuality, 75);
}

// Every scroll code moves the bar as a scroll bar moves and shows the new value.
struct ScrollCase {
  WPARAM code;
  // Position sent along with the code; it is 0 for the codes that move the bar by themselves.
  int thumb;
  // Position after the code, starting from 50, both in the label and in the window after OK.
  int expected;
};
class JpegScrollCodeTest : public JpegOptionsTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(JpegScrollCodeTest, LabelShowsThePosition) {
  const ScrollCase c = GetParam();
  SetOptions(DefaultJpegOptions);
  RunDialog([c](HWND d) {
    // Puts the bar at 50 and ends that scroll, so each case starts from the same committed value.
    // SB_LINEUP then gives 49 and SB_PAGEUP 40, while a thumb at 300 stops at the upper end, 100.
    Scroll(d, IdSmooth, SB_THUMBTRACK, 50);
    Scroll(d, IdSmooth, SB_ENDSCROLL);
    Scroll(d, IdSmooth, c.code, c.thumb);
    EXPECT_EQ(Text(d, IdSmoothLabel), std::to_string(c.expected));
    // Needed before OK: without it the copy would keep the 50 from the first scroll and the last
    // check would fail.
    Scroll(d, IdSmooth, SB_ENDSCROLL);
    Click(d, IDOK);
  });
  EXPECT_EQ(Window().SmoothFactor, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, JpegScrollCodeTest,
                         ::testing::Values(ScrollCase{SB_LINEUP, 0, 49}, ScrollCase{SB_LINEDOWN, 0, 51},
                                           ScrollCase{SB_PAGEUP, 0, 40}, ScrollCase{SB_PAGEDOWN, 0, 60},
                                           ScrollCase{SB_TOP, 0, 0}, ScrollCase{SB_BOTTOM, 0, 100},
                                           ScrollCase{SB_THUMBTRACK, 7, 7}, ScrollCase{SB_THUMBTRACK, 300, 100}));

TEST_F(JpegOptionsTest, ButtonsAndBarsChangeTheCopyAndOkWritesItBack) {
  // The steps below lead from the defaults to Unusual, so the one comparison at the end covers
  // each option.
  SetOptions(DefaultJpegOptions);
  RunDialog([](HWND d) {
    Click(d, IdOnePass);
    EXPECT_TRUE(Checked(d, IdOnePass));
    EXPECT_FALSE(Checked(d, IdTwoPass));
    // Passes through 1h1v before settling on 2h1v, to see that each choice clears the one before
    // it.
    Click(d, IdSampling1h1v);
    EXPECT_TRUE(Checked(d, IdSampling1h1v));
    EXPECT_FALSE(Checked(d, IdSampling2h2v));
    Click(d, IdSampling2h1v);
    EXPECT_TRUE(Checked(d, IdSampling2h1v));
    EXPECT_FALSE(Checked(d, IdSampling2h2v));
    EXPECT_FALSE(Checked(d, IdSampling1h1v));
    // Each click flips its box: dithering and entropy go from 1 to 0, the two gray options from 0
    // to 1.
    for (int id : {IdDithering, IdEntropy, IdLoadGray, IdSaveGray}) Click(d, id);
    EXPECT_FALSE(Checked(d, IdDithering));
    EXPECT_TRUE(Checked(d, IdSaveGray));
    Drag(d, IdSmooth, 40);
    Drag(d, IdQuality, 50);
    Drag(d, IdNColors, 64);
    EXPECT_EQ(Text(d, IdNColorsLabel), "64");
    Click(d, IDOK);
  });
  EXPECT_TRUE(Options() == Unusual);
  // Clicking twice toggles back; the radio buttons go back the other way.
  RunDialog([](HWND d) {
    Click(d, IdTwoPass);
    Click(d, IdSampling2h2v);
    for (int id : {IdDithering, IdEntropy, IdLoadGray, IdSaveGray}) Click(d, id);
    // With the click in the loop this makes three for dithering: 0 to 1, to 0, to 1. The net
    // effect is a single toggle.
    Click(d, IdDithering);
    Click(d, IdDithering);
    Click(d, IDOK);
  });
  const JpegOptionValues o = Options();
  EXPECT_EQ(o.Quant2Pass, 1);
  EXPECT_EQ(o.SamplingFactors, 155);
  EXPECT_EQ(o.FloydStDithering, 1);
  EXPECT_EQ(o.OptimizeEntropy, 1);
  EXPECT_EQ(o.GrayScaleLoad, 0);
  EXPECT_EQ(o.GrayScaleSave, 0);
}

TEST_F(JpegOptionsTest, DefaultSetupThenCancelChangesNothing) {
  SetOptions(Unusual);
  RunDialog([](HWND d) {
    // The button refills the controls at once but leaves the window's options alone, so Cancel can
    // still undo it.
    Click(d, IdDefaultSetup);
    EXPECT_EQ(Text(d, IdQualityLabel), "75");
    EXPECT_EQ(Text(d, IdSmoothLabel), "0");
    EXPECT_EQ(Text(d, IdNColorsLabel), "256");
    EXPECT_TRUE(Checked(d, IdTwoPass));
    EXPECT_TRUE(Checked(d, IdSampling2h2v));
    EXPECT_TRUE(Checked(d, IdEntropy));
    Click(d, IDCANCEL);
  });
  EXPECT_TRUE(Options() == Unusual);
}

TEST_F(JpegOptionsTest, DefaultSetupThenOkWritesTheDefaults) {
  // Starting from Unusual makes the write visible; from the defaults the test would pass even if
  // OK wrote nothing.
  SetOptions(Unusual);
  RunDialog([](HWND d) {
    Click(d, IdDefaultSetup);
    Click(d, IDOK);
  });
  EXPECT_TRUE(Options() == DefaultJpegOptions);
}

// No subsampling (157) shows its button; an unknown value (158) shows none. Either
// stays as it was after OK.
TEST_F(JpegOptionsTest, SamplingShowsItsButtonOrNoneAndStays) {
  const struct {
    int factors;
    bool noSubsampling;  // the "1h1v" button checked
  } cases[] = {{157, true}, {158, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factors);
    // Set directly on the window, as the dialog has no button that could produce 158. With none
    // checked, an OK that took the value from the buttons would lose it.
    Window().SamplingFactors = c.factors;
    RunDialog([&](HWND d) {
      EXPECT_EQ(Checked(d, IdSampling1h1v), c.noSubsampling);
      EXPECT_FALSE(Checked(d, IdSampling2h2v));
      EXPECT_FALSE(Checked(d, IdSampling2h1v));
      Click(d, IDOK);
    });
    EXPECT_EQ(Window().SamplingFactors, c.factors);
  }
}

// Values outside a bar's range show clamped, and stay as they were unless moved.
TEST_F(JpegOptionsTest, OutOfRangeValuesShowClampedAndStay) {
  // One value below its bar's range and one above: 10 shows as 20, 1000 as 256. Just a finished
  // scroll may replace the stored number, so OK on untouched bars has to return 10 and 1000.
  Window().JpegQuality = 10;
  Window().NColorsQuant = 1000;
  RunDialog([](HWND d) {
    EXPECT_EQ(Text(d, IdQualityLabel), "20");
    EXPECT_EQ(Text(d, IdNColorsLabel), "256");
    Click(d, IDOK);
  });
  EXPECT_EQ(Window().JpegQuality, 10);
  EXPECT_EQ(Window().NColorsQuant, 1000);
}

// The two keys end the dialog with different results: 60 is kept after Enter, and the later 30 is
// dropped by Escape.
TEST_F(JpegOptionsTest, EnterIsOkAndEscapeIsCancel) {
  RunDialog([](HWND d) {
    Drag(d, IdQuality, 60);
    PressEnter(d);
  });
  EXPECT_EQ(Window().JpegQuality, 60);
  RunDialog([](HWND d) {
    Drag(d, IdQuality, 30);
    PressEscape(d);
  });
  EXPECT_EQ(Window().JpegQuality, 60);
}

// TValueScrollBar on its own: the notify message reaches the parent on every
// label update, and not before SetNotify.
class NotifyDialog : public TDialog {
 public:
  // Borrows the program's dialog template for its quality bar and label, but has none of the
  // options logic behind it.
  NotifyDialog(TWindowsObject* parent) : TDialog(parent, "TJpegOptions") {
    Bar = new TValueScrollBar(this, IdQuality, IdQualityLabel);
  }
  // The order matters. The base call comes first so the controls are ready, the range precedes the
  // value so 50 is judged against 20 to 95, and SetNotify comes last so that setting the 50 sends
  // no message.
  void SetupWindow() override {
    TDialog::SetupWindow();
    Bar->SetRange(20, 95);
    Bar->SetValue(50);
    Bar->SetNotify(1, WM_USER + 10);
  }
  // The message carries no position, both parameters being zero, so the handler asks the bar for
  // it.
  void Notified(RTMessage msg) {
    ++Notifications;
    LastPosition = Bar->GetPosition();
    EXPECT_EQ(msg.WParam, 0u);
    EXPECT_EQ(msg.LParam, 0);
  }
  void Ended(RTMessage) { ++EndScrolls; }
  TValueScrollBar* Bar;
  // Static because the test reads them after the dialog has closed, without keeping a pointer to
  // it. They outlive a run, so the counts are reset before the next one.
  static inline int Notifications = 0, LastPosition = 0, EndScrolls = 0;
  DECLARE_RESPONSE_TABLE();
};

// The first entry must match the message number given to SetNotify; the second catches what the
// bar's own id sends to the parent.
RESPONSE_TABLE_BEGIN(NotifyDialog, TDialog)
RESPONSE_ENTRY(WM_FIRST + WM_USER + 10, Notified)
RESPONSE_ENTRY(ID_FIRST + IdQuality, Ended)
RESPONSE_TABLE_END

TEST_F(JpegOptionsTest, ValueScrollBarNotifiesItsParent) {
  NotifyDialog::Notifications = NotifyDialog::EndScrolls = 0;
  Headless().OnDialog("TJpegOptions", [](HWND d) {
    EXPECT_EQ(NotifyDialog::Notifications, 0);
    EXPECT_EQ(Text(d, IdQualityLabel), "50");
    // The line step (50 to 51) and the track to 70 each change the label and send a message.
    // SB_THUMBPOSITION at the same 70 adds none, which makes two in all, and SB_ENDSCROLL reaches
    // Ended once.
    Scroll(d, IdQuality, SB_LINEDOWN);
    Scroll(d, IdQuality, SB_THUMBTRACK, 70);
    Scroll(d, IdQuality, SB_THUMBPOSITION, 70);
    Scroll(d, IdQuality, SB_ENDSCROLL);
    Click(d, IDCANCEL);
  });
  // Run directly, since the menu command would open the program's own dialog instead of this
  // class.
  GetApplicationObject()->ExecDialog(new NotifyDialog(&Window()));
  EXPECT_EQ(NotifyDialog::Notifications, 2);
  EXPECT_EQ(NotifyDialog::LastPosition, 70);
  EXPECT_EQ(NotifyDialog::EndScrolls, 1);
}

}  // namespace
