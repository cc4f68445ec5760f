// The Resize dialog driven through its controls, and the resampling it leads to.
#include <functional>
#include <string>

#include "app/commands.h"
#include "edittest.h"
#include "platform/win/input.h"
#include "resources/resizeids.h"

namespace edittest {
namespace {

using namespace win::input;

// Drives the modal Resize dialog through its controls on the headless screen. RunDialog registers
// a script for the TResize template and sends CM_RESIZE; the script types, leaves edits and
// clicks, and once the command has returned the test reads Window().Width and Window().Height.
// Input reaches the controls through the message queue, so the helpers pump it before a script
// reads a control. The last tests call ResizeImage directly and check the new pixel block or the
// refusal.
class ResizeTest : public EditTest {
 protected:
  // Opens the dialog with the command and runs the script once it is up; the script
  // ends the dialog (or the test does, with Cancel, when it does not).
  void RunDialog(std::function<void(HWND)> script) {
    // The handler sets this by reference while Command runs. Without the check after Command, a
    // dialog that failed to open would skip the script and its expectations unnoticed.
    bool ran = false;
    Headless().OnDialog("TResize", [&, script](HWND dialog) {
      ran = true;
      script(dialog);
      // A script that leaves the dialog open would keep Command from returning, so Escape cancels
      // it and the picture keeps its size.
      if (IsWindow(dialog)) PressEscape(dialog);
    });
    Command(CM_RESIZE);
    EXPECT_TRUE(ran);
  }
  // Posted input is dispatched at once, so that the script can look at the controls.
  static void Settle() {
    MSG msg;
    // PeekMessage returns at once when the queue is empty, where GetMessage would block the
    // script. TranslateMessage turns key presses into further WM_CHAR messages, which the same
    // loop then picks up.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  static std::string Text(HWND d, int id) { return GetWindowTextString(GetDlgItem(d, id)); }
  static bool Checked(HWND d, int id) { return IsDlgButtonChecked(d, id) != 0; }
  static void Type(HWND d, int id, const std::string& text) { TypeText(GetDlgItem(d, id), text); }
  // The tests look for a derived side or a refusal after this call, not after Type alone.
  static void Leave(HWND d, int id) {
    LeaveEdit(GetDlgItem(d, id));
    Settle();
  }
  static void Click(HWND d, int id) {
    ClickButton(GetDlgItem(d, id));
    // Ok and Cancel stay undispatched, because handling them here could end the dialog while the
    // script still uses its controls. A script that wants to see Ok refused calls Settle itself.
    if (id != IDOK && id != IDCANCEL) Settle();
  }
  static void Ok(HWND d) { Click(d, IDOK); }
  // Gives an empty string when no box was shown, so a missing message fails the comparison instead
  // of calling back() on an empty list.
  std::string LastMessage() {
    const auto& boxes = Headless().MessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
  }
};

TEST_F(ResizeTest, OpensWithTheImagesSizeAndTheAspectBoxChecked) {
  ShowPicture(800, 600);
  RunDialog([](HWND d) {
    EXPECT_EQ(GetWindowTextString(d), "Resize");
    EXPECT_EQ(Text(d, IdCurrentCols), "800");
    EXPECT_EQ(Text(d, IdCurrentRows), "600");
    EXPECT_EQ(Text(d, IdNewCols), "800");
    EXPECT_EQ(Text(d, IdNewRows), "600");
    EXPECT_TRUE(Checked(d, IdPreserveAspect));
    // No size button is checked although 800 x 600 is one of them: a checked button stands for a
    // click, not for a matching size.
    for (int id : {IdFitToDesktop, IdSize640x480, IdSize800x600, IdSize1024x768, IdSize1280x1024})
      EXPECT_FALSE(Checked(d, id)) << id;
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Window().Width, 800);
  EXPECT_EQ(Window().Height, 600);
}

// The other side is the old one times the typed number over the old typed side, rounded: 600 x 400
// / 800 = 300. For 1000 x 1 with 10 columns, 1 x 10 / 1000 plus one half truncates to 0 and is
// raised to 1.
TEST_F(ResizeTest, TypingOneSideDerivesTheOther) {
  const struct {
    LONG w, h;
    int typed;
    const char* text;
    int other;
    const char* derived;
  } cases[] = {
      {800, 600, IdNewCols, "400", IdNewRows, "300"}, {800, 600, IdNewRows, "150", IdNewCols, "200"},
      {3, 2, IdNewCols, "2", IdNewRows, "1"},      // 2 x 2 / 3 = 1.33, plus one half, truncated
      {3, 2, IdNewRows, "1", IdNewCols, "2"},      // 3 x 1 / 2 = 1.5 + 0.5
      {1000, 1, IdNewCols, "10", IdNewRows, "1"},  // never below one pixel
  };
  for (const auto& c : cases) {
    ShowPicture(c.w, c.h);
    RunDialog([&](HWND d) {
      Type(d, c.typed, c.text);
      Leave(d, c.typed);
      EXPECT_EQ(Text(d, c.other), c.derived) << c.w << "x" << c.h << " typing " << c.text;
      // The derived side must not feed back into the typed one: in the 1000 x 1 case, one row
      // would derive 1000 columns and overwrite the typed 10.
      EXPECT_EQ(Text(d, c.typed), c.text);
      Ok(d);
    });
    const std::string size = std::to_string(Window().Width) + "x" + std::to_string(Window().Height);
    // The typed text stands first for columns and last for rows, so one comparison covers both
    // sides, as in "400x300".
    const std::string wanted =
        c.typed == IdNewCols ? std::string(c.text) + "x" + c.derived : std::string(c.derived) + "x" + c.text;
    EXPECT_EQ(size, wanted);
  }
}

// The button's size is a box to fit into, and the tighter side decides. 1000 x 500 in 640 x 480 is
// bound by its width: 500 x 640 / 1000 = 320 rows. 500 x 1000 in 1024 x 768 is bound by its
// height: 500 x 768 / 1000 = 384 columns. Smaller pictures are enlarged too, as 800 x 600 to 1280
// x 960.
TEST_F(ResizeTest, SizeButtonsGiveTheLargestSizeOfTheSameProportions) {
  const struct {
    LONG w, h;
    int button;
    const char* cols;
    const char* rows;
  } cases[] = {
      {800, 600, IdSize640x480, "640", "480"},    {1000, 500, IdSize640x480, "640", "320"},
      {800, 600, IdSize1280x1024, "1280", "960"}, {500, 1000, IdSize1024x768, "384", "768"},
      {800, 600, IdSize800x600, "800", "600"},    {1000, 500, IdFitToDesktop, "1024", "512"},
  };
  for (const auto& c : cases) {
    ShowPicture(c.w, c.h, 8);
    RunDialog([&](HWND d) {
      Click(d, c.button);
      EXPECT_EQ(Text(d, IdNewCols), c.cols) << c.w << "x" << c.h << " button " << c.button;
      EXPECT_EQ(Text(d, IdNewRows), c.rows) << c.w << "x" << c.h << " button " << c.button;
      for (int id : {IdFitToDesktop, IdSize640x480, IdSize800x600, IdSize1024x768, IdSize1280x1024})
        EXPECT_EQ(Checked(d, id), id == c.button) << id;
    });
  }
  // Without the aspect box the button's size is taken as it is.
  RunDialog([&](HWND d) {
    // The picture is still the 1000 x 500 of the last case, because that dialog was cancelled.
    // With the aspect box on, the same button would give 640 x 320.
    Click(d, IdPreserveAspect);
    EXPECT_FALSE(Checked(d, IdPreserveAspect));
    Click(d, IdSize640x480);
    EXPECT_EQ(Text(d, IdNewCols), "640");
    EXPECT_EQ(Text(d, IdNewRows), "480");
    Click(d, IdFitToDesktop);  // 1024 x (768 - 20 caption - 20 menu bar) on the headless screen
    EXPECT_EQ(Text(d, IdNewRows), "728");
    Ok(d);
  });
  EXPECT_EQ(Window().Width, 1024);
  EXPECT_EQ(Window().Height, 728);
}

TEST_F(ResizeTest, ANumberBelowOneIsRefusedAndTheEditGetsTheImagesSideBack) {
  ShowPicture(800, 600);
  // Text without a number counts as zero, and so does "-0" after its blanks; the smallest side
  // accepted is 1.
  const char* const bad[] = {"0", "-5", "abc", "", "  -0"};
  for (const char* text : bad) {
    RunDialog([&](HWND d) {
      Type(d, IdNewCols, text);
      Leave(d, IdNewCols);
      EXPECT_EQ(LastMessage(), "Use a positive number for new cols") << "'" << text << "'";
      EXPECT_EQ(Text(d, IdNewCols), "800");
      Type(d, IdNewRows, text);
      Leave(d, IdNewRows);
      EXPECT_EQ(LastMessage(), "Use a positive number for new rows");
      EXPECT_EQ(Text(d, IdNewRows), "600");
      // "&Ok" with a bad number typed: the message, and the dialog stays open.
      Type(d, IdNewCols, text);
      Ok(d);
      // Ok only queues the click, so it has to be dispatched here before the test can see that the
      // dialog survived it.
      Settle();
      EXPECT_TRUE(IsWindow(d));
      EXPECT_EQ(Text(d, IdNewCols), "800");
      Click(d, IDCANCEL);
    });
    // One message for the columns, one for the rows and one for Ok; Cancel adds none. The log is
    // cleared so that the next text counts from zero.
    EXPECT_EQ(Headless().MessageBoxes().size(), 3u);
    Headless().ClearLogs();
  }
  EXPECT_EQ(Window().Width, 800);
}

TEST_F(ResizeTest, LeadingBlanksAndTrailingTextAreRead) {
  ShowPicture(800, 600);
  RunDialog([](HWND d) {
    Type(d, IdNewCols, " 40x");
    Leave(d, IdNewCols);
    // The edit is rewritten with the number that was read, dropping the blank and the "x"; the
    // rows follow as 600 x 40 / 800 = 30.
    EXPECT_EQ(Text(d, IdNewCols), "40");
    EXPECT_EQ(Text(d, IdNewRows), "30");
    Click(d, IDCANCEL);
  });
}

TEST_F(ResizeTest, BothEditsTypedTheColumnsWin) {
  ShowPicture(800, 600);
  RunDialog([](HWND d) {
    Type(d, IdNewCols, "400");
    Type(d, IdNewRows, "100");
    // Neither edit was left explicitly, so Ok has to settle the conflict: 400 columns derive 300
    // rows and the typed 100 is dropped. Had the rows won, the result would be 133 x 100.
    Ok(d);
  });
  EXPECT_EQ(Window().Width, 400);
  EXPECT_EQ(Window().Height, 300);
}

TEST_F(ResizeTest, WithoutTheAspectBoxTheNumbersAreTakenAsTyped) {
  ShowPicture(800, 600);
  RunDialog([](HWND d) {
    Click(d, IdPreserveAspect);
    Type(d, IdNewCols, "123");
    Leave(d, IdNewCols);
    // With the aspect box on, 123 columns would have derived 92 rows.
    EXPECT_EQ(Text(d, IdNewRows), "600");
    Type(d, IdNewRows, "45");
    Leave(d, IdNewRows);
    Ok(d);
  });
  EXPECT_EQ(Window().Width, 123);
  EXPECT_EQ(Window().Height, 45);
  // Both typed and "&Ok" pressed at once.
  RunDialog([](HWND d) {
    // The box is checked again in a newly opened dialog, so it must be cleared once more. Were the
    // earlier click remembered, this one would turn it on and 20 columns of the 123 x 45 picture
    // would derive 7 rows.
    Click(d, IdPreserveAspect);
    Type(d, IdNewCols, "20");
    Type(d, IdNewRows, "70");
    Ok(d);
  });
  EXPECT_EQ(Window().Width, 20);
  EXPECT_EQ(Window().Height, 70);
}

TEST_F(ResizeTest, OkUntouchedOrCancelLeaveTheImageAndTheSelection) {
  // Also for a picture wider than a 16-bit size can hold.
  for (LONG width : {100L, 40000L}) {
    ShowPicture(width, 2, 8);
    Window().Selection.StartX = Window().Selection.StartY = 0;
    Window().Selection.EndX = Window().Selection.EndY = 1;
    Window().Selection.Active = 1;
    // An equal address afterwards shows that Ok with the size untouched skips the resize, rather
    // than resampling into a new block of the same size.
    const BYTE* bits = Window().Bits;
    RunDialog([&](HWND d) {
      EXPECT_EQ(Text(d, IdCurrentCols), std::to_string(width));
      Ok(d);
    });
    RunDialog([](HWND d) {
      Type(d, IdNewCols, "5");
      Click(d, IDCANCEL);
    });
    EXPECT_EQ(Window().Width, width);
    EXPECT_EQ(Window().Height, 2);
    EXPECT_EQ(Window().Bits, bits);
    EXPECT_TRUE(Window().Selection.Active);
  }
}

TEST_F(ResizeTest, EnterIsOk) {
  ShowPicture(800, 600);
  RunDialog([](HWND d) {
    Type(d, IdNewCols, "80");
    // Enter comes straight after typing, so it must also derive the rows: 600 x 80 / 800 = 60.
    PressEnter(d);
  });
  EXPECT_EQ(Window().Width, 80);
  EXPECT_EQ(Window().Height, 60);
}

TEST_F(ResizeTest, ResizingReplacesTheRowsAndDropsTheSelection) {
  ShowPicture(10, 6);
  Window().Selection.Active = 1;
  ASSERT_TRUE(Window().ResizeImage(20, 3));
  TImageWindow& w = Window();
  EXPECT_EQ(w.Width, 20);
  EXPECT_EQ(w.Height, 3);
  // 20 pixels of 3 bytes make 60, already a multiple of 4, so the row has no padding; 3 rows give
  // 180 bytes.
  EXPECT_EQ(w.RowBytes, 60);
  EXPECT_EQ(w.ImageSize, 180u);
  EXPECT_EQ(w.DibHeader.biWidth, 20);
  EXPECT_EQ(w.DibHeader.biHeight, 3);
  EXPECT_FALSE(w.Selection.Active);
  // Column 2i and 2i+1 both show old column i; the bottom rows correspond.
  for (LONG x = 0; x < 20; ++x) EXPECT_EQ(RecordPixel(x, 2)[0], static_cast<BYTE>(PictureColor(x / 2, 5)));
  // Pending messages are handled before the caption is read; the star in it marks the change.
  RunUntilIdle();
  EXPECT_EQ(Caption(), "Paxim 1.5 - PICTURE.BMP*: 20x3x16.7 Million");
}

// Sides of five digits are shown whole and taken whole; typing stops at five digits.
TEST_F(ResizeTest, FiveDigitSidesAreShownAndTakenWhole) {
  ShowPicture(12000, 100);
  RunDialog([](HWND d) {
    EXPECT_EQ(Text(d, IdCurrentCols), "12000");
    EXPECT_EQ(Text(d, IdNewCols), "12000");
    Ok(d);
  });
  EXPECT_EQ(Window().Width, 12000);  // unchanged: Ok with the size as it was
  EXPECT_EQ(Window().Height, 100);

  ShowPicture(10, 1000);
  RunDialog([](HWND d) {
    Type(d, IdNewCols, "200");
    Leave(d, IdNewCols);
    // 1000 x 200 / 10: the product 200000 exceeds 16 bits although the result does not, so the
    // derivation needs wider arithmetic.
    EXPECT_EQ(Text(d, IdNewRows), "20000");
    Ok(d);
  });
  EXPECT_EQ(Window().Width, 200);
  EXPECT_EQ(Window().Height, 20000);

  ShowPicture(10, 10);
  RunDialog([](HWND d) {
    Type(d, IdNewCols, "6553599");
    EXPECT_EQ(Text(d, IdNewCols), "65535");
    // With the box on, this square picture would take 65535 rows too, far over the pixel limit.
    Click(d, IdPreserveAspect);
    Type(d, IdNewRows, "2");
    Ok(d);
  });
  EXPECT_EQ(Window().Width, 65535);
  EXPECT_EQ(Window().Height, 2);
}

TEST_F(ResizeTest, ASizeWhoseBytesCannotBeCountedIsRefused) {
  ShowPicture(10, 6);
  Window().Selection.Active = 1;
  const BYTE* bits = Window().Bits;
  SetMaxImagePixels(0);  // no size limit: the byte count itself is what refuses
  // A row of 65535 pixels takes 196608 bytes with padding, and 65535 such rows take about 12.9
  // billion, more than 32 bits can count.
  EXPECT_FALSE(Window().ResizeImage(65535, 65535));
  // The limit is not part of the window, so it is put back at once. EXPECT_FALSE does not leave
  // the test when it fails, so this line runs either way.
  SetMaxImagePixels(DefaultMaxImagePixels);
  EXPECT_EQ(LastMessage(), "Not enought memory for this operation.");
  EXPECT_EQ(Window().Bits, bits);
  EXPECT_EQ(Window().Width, 10);
  EXPECT_TRUE(Window().Selection.Active);
  EXPECT_FALSE(Window().ResizeImage(0, 5));
  EXPECT_EQ(Window().Width, 10);
}

TEST_F(ResizeTest, ASizeAboveTheImageSizeLimitIsRefusedWithItsMessage) {
  ShowPicture(10, 6);
  const BYTE* bits = Window().Bits;
  // 400 million pixels exceed the limit, while their 1.2 billion bytes would still fit in 32 bits:
  // here the pixel limit refuses, not the byte count.
  EXPECT_FALSE(Window().ResizeImage(20000, 20000));
  EXPECT_EQ(LastMessage(), "Image too large: 20000 x 20000 pixels (limit 268435456).");
  EXPECT_EQ(Window().Bits, bits);
  EXPECT_EQ(Window().Width, 10);
}

}  // namespace
}  // namespace edittest
