// The view in the program: zoom and the caption, fit mode, a selection in a zoomed
// view, the keys and their refusal during a long operation, Next and Previous in the
// folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/longops.h"
#include "app/view/keys.h"
#include "tests/view/view_fixture.h"

namespace {

using viewtest::ViewTest;

TEST_F(ViewTest, TheZoomStepsShowInTheCaptionAndAreOnlyHowThePictureIsShown) {
  Open(MakePicture("p.tga", 200, 100));
  EXPECT_EQ(Caption(), "Paxim 1.5 - p.tga: 200x100x16.7 Million");
  Command(CM_ZOOMOUT);
  EXPECT_EQ(Caption(), "Paxim 1.5 - p.tga: 200x100x16.7 Million (67%)");
  Command(CM_ZOOMOUT);
  Command(CM_ZOOMOUT);
  EXPECT_EQ(Caption(), "Paxim 1.5 - p.tga: 200x100x16.7 Million (33%)");
  Command(CM_ZOOMOUT);
  EXPECT_EQ(Caption(), "Paxim 1.5 - p.tga: 200x100x16.7 Million (25%)");
  EXPECT_EQ(Window().Width, 200);
  // Auto-resize fits the window to the zoomed picture (as narrow as a window may be).
  EXPECT_LT(ClientWidth(), 100);
  Command(CM_ACTUALSIZE);
  EXPECT_EQ(Caption(), "Paxim 1.5 - p.tga: 200x100x16.7 Million");
  EXPECT_EQ(ClientWidth(), 200);
  Command(CM_ZOOMIN);
  Command(CM_ZOOMIN);
  EXPECT_EQ(Caption(), "Paxim 1.5 - p.tga: 200x100x16.7 Million (200%)");
  EXPECT_EQ(ClientWidth(), 400);
  // Pixel (10, 5) of the picture shows as the 2 x 2 block at (20, 10).
  EXPECT_EQ(Pixel(20, 10), Pixel(21, 11));
  EXPECT_EQ(Pixel(20, 10), 0x070000u | (5 << 8) | 10);
}

TEST_F(ViewTest, FitModeShowsAHugePictureWholeAndASmallOneAtItsSize) {
  Command(CM_FITTOWINDOW);
  EXPECT_EQ(Window().FitLarge, 1);
  Open(MakePicture("huge.tga", 4000, 3000));
  // The headless screen is 1024 x 768: the window fits on it with the picture whole.
  EXPECT_LT(Window().View.Factor, 0.26);
  EXPECT_LE(Window().ViewWidth(), ClientWidth());
  EXPECT_LE(Window().ViewHeight(), ClientHeight());
  EXPECT_EQ(Window().Scroller->XRange, 0);
  EXPECT_EQ(Window().Scroller->YRange, 0);
  // The screen's height bounds it: 719 / 3000.
  EXPECT_EQ(Caption(), "Paxim 1.5 - huge.tga: 4000x3000x16.7 Million (24%)");
  Open(MakePicture("tiny.tga", 30, 20));
  EXPECT_EQ(Window().View.Factor, 1.0);
  EXPECT_EQ(Caption(), "Paxim 1.5 - tiny.tga: 30x20x16.7 Million");
  // The user sizes the window: the fitted picture follows it.
  Open(MakePicture("wide.tga", 3000, 500));
  win::input::NativeResize(Hwnd(), 600, 400, SIZE_RESTORED);
  RunUntilIdle();
  EXPECT_LE(Window().ViewWidth(), ClientWidth());
  EXPECT_GE(Window().ViewWidth(), ClientWidth() - 1);
  // Actual Size leaves fit mode; the option is saved as FitLarge.
  Command(CM_ACTUALSIZE);
  EXPECT_EQ(Window().FitLarge, 0);
  Command(CM_SHRINKLARGE);
  Command(CM_SAVEOPTIONS);
  std::ifstream ini(IniPath());
  const std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("ContactColumns=4\nFitLarge=1\n"), std::string::npos) << text;
}

TEST_F(ViewTest, ASelectionInAZoomedViewCropsTheImagePixelsItCovers) {
  struct Case {
    UINT zoom;  // pressed until the factor is reached
    double factor;
    int x0, y0, x1, y1;    // the drag, client coordinates
    LONG left, top, w, h;  // the image rectangle cropped
  };
  for (const Case c :
       {Case{CM_ZOOMOUT, 0.25, 4, 8, 20, 16, 16, 32, 68, 36}, Case{CM_ZOOMIN, 4.0, 9, 13, 41, 30, 2, 3, 9, 5}}) {
    SCOPED_TRACE(c.factor);
    Open(MakePicture("sel.tga", 200, 160));
    while (Window().View.Factor != c.factor) Command(c.zoom);
    DragLeftButton(c.x0, c.y0, c.x1, c.y1);
    ASSERT_TRUE(Window().Selection.Active);
    Command(CM_CROP);
    EXPECT_EQ(Window().Width, c.w);
    EXPECT_EQ(Window().Height, c.h);
    EXPECT_EQ(ImagePixel(0, 0), std::make_pair(static_cast<int>(c.left), static_cast<int>(c.top)));
    EXPECT_EQ(Window().View.Factor, c.factor);  // the zoom stays after an edit
    Command(CM_ACTUALSIZE);
  }
}

TEST_F(ViewTest, EveryKeySendsItsCommand) {
  struct Case {
    WPARAM key;
    bool control, shift;
    UINT command;
  };
  for (const Case c : {
           Case{'O', true, false, CM_FILEOPEN},
           Case{'S', true, false, CM_FILESAVE},
           Case{'S', true, true, CM_FILESAVEAS},
           Case{'Q', true, false, CM_FILEEXIT},
           Case{'X', true, false, CM_EDITCUT},
           Case{VK_DELETE, false, true, CM_EDITCUT},
           Case{'C', true, false, CM_EDITCOPY},
           Case{VK_INSERT, true, false, CM_EDITCOPY},
           Case{'V', true, false, CM_EDITPASTE},
           Case{VK_INSERT, false, true, CM_EDITPASTE},
           Case{'Z', true, false, CM_UNDO},
           Case{'Y', true, false, CM_REDO},
           Case{'Z', true, true, CM_REDO},
           Case{VK_DELETE, false, false, CM_FILEDELETE},
           Case{'R', true, false, CM_ROTATECW},
           Case{'R', true, true, CM_ROTATECCW},
           Case{VK_OEM_PLUS, false, true, CM_ZOOMIN},
           Case{VK_OEM_PLUS, false, false, CM_ZOOMIN},
           Case{VK_OEM_PLUS, true, false, CM_ZOOMIN},
           Case{VK_ADD, false, false, CM_ZOOMIN},
           Case{VK_OEM_MINUS, false, false, CM_ZOOMOUT},
           Case{VK_OEM_MINUS, true, false, CM_ZOOMOUT},
           Case{VK_SUBTRACT, false, false, CM_ZOOMOUT},
           Case{'1', false, false, CM_ACTUALSIZE},
           Case{'0', true, false, CM_ACTUALSIZE},
           Case{'F', false, false, CM_FITTOWINDOW},
           Case{VK_F11, false, false, CM_FULLSCREEN},
           Case{VK_SPACE, false, false, CM_NEXTPICTURE},
           Case{VK_BACK, false, false, CM_PREVIOUSPICTURE},
           // Keys that send nothing: a letter alone, the scroll keys.
           Case{'O', false, false, 0},
           Case{'Z', false, false, 0},
           Case{VK_NEXT, false, false, 0},
           Case{VK_DOWN, false, false, 0},
       }) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(CommandOfKey(c.key, c.control, c.shift), c.command);
  }
}

TEST_F(ViewTest, KeysActOnThePictureButNotDuringALongOperation) {
  Open(MakePicture("k.tga", 300, 200));
  Window().SetOperation(OpSlideshowPause);
  Key('R', true);
  Key(VK_OEM_PLUS);
  EXPECT_EQ(Window().Width, 300);
  EXPECT_EQ(Window().View.Factor, 1.0);
  Window().SetOperation(0);
  Key('R', true);
  EXPECT_EQ(Window().Width, 200);
  EXPECT_EQ(Window().Height, 300);
  Key(VK_OEM_PLUS, false, true);
  EXPECT_EQ(Window().View.Factor, 1.5);
  Key('1');
  EXPECT_EQ(Window().View.Factor, 1.0);
  // The arrows scroll by a wheel notch, End to the bottom; the picture stays.
  Key(VK_OEM_PLUS);
  Key(VK_OEM_PLUS);
  Key(VK_OEM_PLUS);
  ASSERT_GT(Window().Scroller->YRange, 2 * NotchPixels);
  Key(VK_HOME);
  Key(VK_DOWN);
  EXPECT_EQ(Window().Scroller->YPos, NotchPixels);
  Key(VK_END, true);
  EXPECT_EQ(Window().Scroller->YPos, Window().Scroller->YRange);
  EXPECT_EQ(Window().Scroller->XPos, Window().Scroller->XRange);
  Key(VK_HOME, true);
  EXPECT_EQ(Window().Scroller->YPos, 0);
  EXPECT_EQ(Window().Width, 200);
}

TEST_F(ViewTest, NextAndPreviousGoThroughTheFolderInNaturalOrderSkippingWhatHasGone) {
  MakePicture("f/img1.tga", 11, 5);
  MakePicture("f/IMG2.TGA", 12, 5);
  MakePicture("f/img10.tga", 13, 5);
  MakePicture("f/gone3.tga", 14, 5);
  std::ofstream(TempPath("f/img5.tga")) << "not a picture";
  std::ofstream(TempPath("f/notes.txt")) << "text";
  Open(TempPath("f/img1.tga"));
  std::filesystem::remove(TempPath("f/gone3.tga"));
  Command(CM_NEXTPICTURE);
  EXPECT_EQ(Window().Width, 12);
  // The unreadable one shows its message; the picture stays, and Next goes on from it.
  Headless().ClearLogs();
  Command(CM_NEXTPICTURE);
  EXPECT_EQ(Headless().MessageBoxes().size(), 1u);
  EXPECT_EQ(Window().Width, 12);
  Command(CM_NEXTPICTURE);
  EXPECT_EQ(Window().Width, 13);
  EXPECT_EQ(Window().File.Path, TempPath("f/img10.tga"));
  Command(CM_NEXTPICTURE);  // wraps to the first
  EXPECT_EQ(Window().Width, 11);
  Command(CM_PREVIOUSPICTURE);  // and back to the last
  EXPECT_EQ(Window().Width, 13);
  Command(CM_PREVIOUSPICTURE);
  EXPECT_EQ(Window().Width, 13);  // img5 cannot be read
  Command(CM_PREVIOUSPICTURE);
  EXPECT_EQ(Window().Width, 12);
}

}  // namespace
