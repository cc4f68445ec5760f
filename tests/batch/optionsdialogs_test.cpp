// The "Slideshow Options" and "Contact Sheet Options" dialogs, driven by their
// controls' ids.
#include <gtest/gtest.h>

#include <functional>

#include "app/commands.h"
#include "batch/batch_support.h"
#include "batch/contactsheetoptions.h"
#include "batch/slideshowoptions.h"
#include "platform/win/input.h"
#include "tests/support/dialogdriver.h"

namespace {

using namespace win::input;
using namespace dialogdriver;

// Opens each options dialog by its menu command, works its controls from a script and then
// compares the window's option fields with what the controls said. The dialog is modal, so the
// script runs inside the command and has to end with a click on Ok or Cancel; the fields are
// checked after the command returns. Options set before the command are what the dialog starts
// from.
class OptionsDialogTest : public ProgramTest {
 protected:
  // Opens the dialog with the command and runs the script once it is up.
  void RunDialog(UINT command, const char* templateName, std::function<void(HWND)> script) {
    bool ran = false;
    // The script is copied into the handler, while ran is shared with this call. Without the check
    // of ran, a dialog that never opened would skip the script's expectations and the test would
    // pass.
    Headless().OnDialog(templateName, [&, script](HWND dialog) {
      ran = true;
      script(dialog);
    });
    Command(command);
    EXPECT_TRUE(ran);
  }
  void SetSlideshow(std::int16_t automatic, std::int16_t delay, std::int16_t cycle) {
    Window().AutoSlideshow = automatic;
    Window().DelaySlideshow = delay;
    Window().CycleSlideshow = cycle;
  }
};

TEST_F(OptionsDialogTest, TheSlideshowDialogShowsTheOptions) {
  // The delays include both ends of the bar, 0 and 60.
  struct Case {
    std::int16_t automatic, delay, cycle;
  } cases[] = {{1, 5, 0}, {0, 60, 1}, {0, 0, 0}};
  for (const Case& c : cases) {
    SetSlideshow(c.automatic, c.delay, c.cycle);
    RunDialog(CM_SLIDESHOWOPTIONS, "TSlideShowOptions", [&](HWND d) {
      EXPECT_EQ(GetWindowTextString(d), "Slideshow Options");
      EXPECT_EQ(Checked(d, IdManual), c.automatic == 0);
      EXPECT_EQ(Checked(d, IdAutomatic), c.automatic != 0);
      EXPECT_EQ(Checked(d, IdCycle), c.cycle != 0);
      EXPECT_EQ(Text(d, IdDelayLabel), std::to_string(c.delay));
      Click(d, IDCANCEL);
    });
  }
}

TEST_F(OptionsDialogTest, OkStoresWhatTheControlsSay) {
  SetSlideshow(1, 5, 0);
  RunDialog(CM_SLIDESHOWOPTIONS, "TSlideShowOptions", [&](HWND d) {
    Click(d, IdManual);
    EXPECT_TRUE(Checked(d, IdManual));
    EXPECT_FALSE(Checked(d, IdAutomatic));
    Click(d, IdCycle);
    EXPECT_TRUE(Checked(d, IdCycle));
    Drag(d, IdDelay, 60);
    EXPECT_EQ(Text(d, IdDelayLabel), "60");
    // Nothing reaches the options before "&Ok".
    EXPECT_EQ(Window().AutoSlideshow, 1);
    Click(d, IDOK);
  });
  EXPECT_EQ(Window().AutoSlideshow, 0);
  EXPECT_EQ(Window().CycleSlideshow, 1);
  EXPECT_EQ(Window().DelaySlideshow, 60);

  // Opens on the values just stored, manual, cycling and 60. Three clicks take the cycle box from
  // 1 through 0 and 1 to 0, and one line up takes the bar from 60 to 59.
  RunDialog(CM_SLIDESHOWOPTIONS, "TSlideShowOptions", [&](HWND d) {
    Click(d, IdAutomatic);
    Click(d, IdCycle);
    Click(d, IdCycle);
    Click(d, IdCycle);
    Scroll(d, IdDelay, SB_LINEUP);
    EXPECT_EQ(Text(d, IdDelayLabel), "59");
    Click(d, IDOK);
  });
  EXPECT_EQ(Window().AutoSlideshow, 1);
  EXPECT_EQ(Window().CycleSlideshow, 0);
  EXPECT_EQ(Window().DelaySlideshow, 59);
}

TEST_F(OptionsDialogTest, CancelAfterMovingTheBarKeepsTheOptions) {
  SetSlideshow(1, 5, 0);
  RunDialog(CM_SLIDESHOWOPTIONS, "TSlideShowOptions", [&](HWND d) {
    // All three controls are moved away from the stored values, so a single one leaking through
    // Cancel would show.
    Drag(d, IdDelay, 42);
    Click(d, IdManual);
    Click(d, IdCycle);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Window().DelaySlideshow, 5);
  EXPECT_EQ(Window().AutoSlideshow, 1);
  EXPECT_EQ(Window().CycleSlideshow, 0);
}

// A delay beyond the bar's minute (from the settings file) shows at the bar's end and
// stays as it is unless the bar is moved.
TEST_F(OptionsDialogTest, ADelayBeyondTheBarStaysUnlessTheBarIsMoved) {
  SetSlideshow(1, 600, 0);
  RunDialog(CM_SLIDESHOWOPTIONS, "TSlideShowOptions", [&](HWND d) {
    EXPECT_EQ(Text(d, IdDelayLabel), "60");
    Click(d, IdCycle);
    Click(d, IDOK);
  });
  EXPECT_EQ(Window().DelaySlideshow, 600);
  EXPECT_EQ(Window().CycleSlideshow, 1);
  RunDialog(CM_SLIDESHOWOPTIONS, "TSlideShowOptions", [&](HWND d) {
    // The step counts from where the bar stands, 60, and not from the stored 600, so the result is
    // 59.
    Scroll(d, IdDelay, SB_LINEUP);
    Click(d, IDOK);
  });
  EXPECT_EQ(Window().DelaySlideshow, 59);
}

TEST_F(OptionsDialogTest, TheContactSheetDialogSetsTheColumns) {
  RunDialog(CM_CONTACTSHEETOPTIONS, "TContactSheetOptions", [&](HWND d) {
    EXPECT_EQ(GetWindowTextString(d), "Contact Sheet Options");
    // Relies on 4 being the column count of a fresh window.
    EXPECT_EQ(Text(d, IdColumnsLabel), "4");
    Drag(d, IdColumns, 7);
    EXPECT_EQ(Text(d, IdColumnsLabel), "7");
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Window().ContactColumns, 4);
  RunDialog(CM_CONTACTSHEETOPTIONS, "TContactSheetOptions", [&](HWND d) {
    // The bar keeps to 1 to 16.
    Scroll(d, IdColumns, SB_TOP);
    EXPECT_EQ(Text(d, IdColumnsLabel), "1");
    Scroll(d, IdColumns, SB_BOTTOM);
    EXPECT_EQ(Text(d, IdColumnsLabel), "16");
    Click(d, IDOK);
  });
  EXPECT_EQ(Window().ContactColumns, 16);
  // Kept in paxim.ini with the other options.
  Command(CM_SAVEOPTIONS);
  // Changed from 16 so that only a real load from the file can bring 16 back.
  Window().ContactColumns = 4;
  Command(CM_LOADOPTIONS);
  EXPECT_EQ(Window().ContactColumns, 16);
}

TEST_F(OptionsDialogTest, AColumnCountOutsideTheRangeShowsAtItsNearestEnd) {
  Window().ContactColumns = 40;
  RunDialog(CM_CONTACTSHEETOPTIONS, "TContactSheetOptions", [&](HWND d) {
    EXPECT_EQ(Text(d, IdColumnsLabel), "16");
    // Unlike the slideshow delay, the shown value is stored even though the bar was not moved: 40
    // becomes 16.
    Click(d, IDOK);
  });
  EXPECT_EQ(Window().ContactColumns, 16);
}

}  // namespace
