// Undo and redo: every step on an 8-bit and a 24-bit picture puts back exactly what
// was there and does itself again exactly; a chain of steps undone to the start and
// redone to the end; the memory bound; the menu's texts; the changed mark.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "color_dialog_test.h"
#include "edit/undo.h"
#include "edittest.h"
#include "image/imagerecord.h"
#include "platform/win/model.h"

namespace edittest {
namespace {

// Everything a step must put back.
struct Snapshot {
  // Without a loaded picture Take leaves the header, colors and block empty, so leftovers in the
  // window's fields cannot make two such states differ.
  std::int16_t loaded = 0;
  std::vector<BYTE> header, colors, block;
  DWORD numColors = 0;
  SelectionState selection;
  std::string path, title, lastPath;
  std::int16_t format = 0;
};

// Copies the bytes out, so a snapshot stays valid after the window replaces its pixel block.
Snapshot Take(const TImageWindow& w) {
  Snapshot s;
  s.loaded = w.ImageLoaded;
  if (w.ImageLoaded) {
    const BYTE* h = reinterpret_cast<const BYTE*>(&w.DibHeader);
    s.header.assign(h, h + sizeof w.DibHeader);
    const BYTE* c = reinterpret_cast<const BYTE*>(w.ColorTable);
    // The whole table is copied, not just the NumColors entries in use, so an undo has to bring
    // back the unused ones as well.
    s.colors.assign(c, c + sizeof w.ColorTable);
    s.block.assign(w.Bits, w.Bits + w.ImageSize);
    s.numColors = w.NumColors;
    // Fields derived from the header are checked here instead of being stored. An undo that
    // restored the header but forgot Width or RowBytes fails at the next Take.
    EXPECT_EQ(w.Width, w.DibHeader.biWidth);
    EXPECT_EQ(w.Height, w.DibHeader.biHeight);
    EXPECT_EQ(w.RowBytes, DibRowBytes(w.Width, w.Is8Bit ? 8 : 24));
    EXPECT_EQ(w.ColorTableSize, 4 * w.NumColors);
  }
  s.selection = w.Selection;
  s.path = w.File.Path;
  s.title = w.File.Title;
  s.lastPath = w.File.LastPath;
  s.format = w.File.Format;
  return s;
}

void ExpectSame(const Snapshot& a, const Snapshot& b, const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(a.loaded, b.loaded);
  // The vectors are compared inside EXPECT_TRUE because EXPECT_EQ would print their contents on a
  // failure; the block's sizes are given instead.
  EXPECT_TRUE(a.header == b.header) << "header";
  EXPECT_TRUE(a.colors == b.colors) << "color table";
  EXPECT_EQ(a.numColors, b.numColors);
  EXPECT_TRUE(a.block == b.block) << "pixel block (" << a.block.size() << " and " << b.block.size() << " bytes)";
  EXPECT_EQ(a.selection.Active, b.selection.Active);
  // The corners of an inactive selection mean nothing, so they may differ after an undo.
  if (a.selection.Active && b.selection.Active) {
    EXPECT_EQ(a.selection.StartX, b.selection.StartX);
    EXPECT_EQ(a.selection.StartY, b.selection.StartY);
    EXPECT_EQ(a.selection.EndX, b.selection.EndX);
    EXPECT_EQ(a.selection.EndY, b.selection.EndY);
  }
  EXPECT_EQ(a.path, b.path);
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.lastPath, b.lastPath);
  EXPECT_EQ(a.format, b.format);
}

// Each test shows a picture with a fresh history, runs steps through menu commands, dialogs or
// ResizeImage, and then checks the window, the menu texts and the caption. Take and ExpectSame
// compare whole states before and after Undo and Redo. The table in Steps supplies the steps by
// name, and those names double as the texts expected in the menu.
class UndoTest : public EditTest {
 protected:
  // A picture whose pixels (and, at 8 bits, colors) all differ, with a selection and
  // a file, at the start of its history.
  void ShowStartPicture(int bits, LONG width = 40, LONG height = 30) {
    ShowPicture(width, height, bits);
    TImageWindow& w = Window();
    if (bits == 8) {
      // RGBQUAD starts with blue, which equals the index and so keeps the 256 entries distinct.
      // The red value wraps at 256: entry 37 gets 259 - 256 = 3.
      for (int i = 0; i < 256; ++i) w.ColorTable[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
      w.UpdatePalette();
    }
    w.File.Path = w.File.LastPath = TempPath("picture.bmp");
    w.File.Format = 2;
    // Comes after the colors and the file fields are set, so that they belong to the start state
    // and not to a change. The selection made next is no step either.
    w.StartHistory();
    Select(3, 4, 12, 9);
  }

  // Returns whether the dialog came up. OK is clicked after the script, so a script here neither
  // needs to end the dialog nor can test Cancel.
  bool RunColorDialog(const char* templateName, UINT command, std::function<void(HWND)> script) {
    bool ran = false;
    Headless().OnDialog(templateName, [&, script](HWND dialog) {
      ran = true;
      script(dialog);
      dialogdriver::Click(dialog, IDOK);
    });
    Command(command);
    return ran;
  }

  // For the table of steps.
 public:
  // The step functions live outside the class and cannot reach the protected members of the
  // fixture, hence these public forwarders.
  void Do(UINT command) { Command(command); }
  TImageWindow& W() { return Window(); }
  bool Color(const char* t, UINT c, std::function<void(HWND)> script) {
    return RunColorDialog(t, c, std::move(script));
  }

 protected:
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const headless::MessageBoxCall& b : Headless().MessageBoxes()) texts.push_back(b.text);
    return texts;
  }
  // The menu bar is entered first, so the item is read in the state in which a user opening the
  // menu would find it.
  std::string MenuText(UINT id) {
    win::EnterMenuBar(Hwnd());
    return GetMenuText(GetMenu(Hwnd()), id, MF_BYCOMMAND);
  }
  bool Grayed(UINT id) {
    win::EnterMenuBar(Hwnd());
    // The state is a set of flags, so the gray bit has to be masked out. For an item that is not
    // in the menu GetMenuState returns -1, which also counts as grayed.
    return (GetMenuState(GetMenu(Hwnd()), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }
};

// A step of the table: what it does (after any preparation that is no step).
struct StepCase {
  // Has to match the step's name in the Undo and Redo menu texts, and the names in the chain test.
  const char* name;
  // May be empty and is tested before the call; run is called without such a test.
  std::function<void(UndoTest&)> prepare;
  std::function<void(UndoTest&)> run;
};

const std::vector<StepCase>& Steps() {
  using dialogdriver::Click;
  using dialogdriver::Drag;
  // Built once and shared by the tests. The functions capture nothing and receive the fixture as
  // an argument, because googletest makes a new fixture object for each test.
  static const std::vector<StepCase> steps = {
      {"Crop", nullptr, [](UndoTest& t) { t.Do(CM_CROP); }},
      {"Resize", nullptr, [](UndoTest& t) { t.W().ResizeImage(23, 17); }},
      {"Flip Horizontal", nullptr, [](UndoTest& t) { t.Do(CM_FLIPHORIZONTAL); }},
      {"Flip Vertical", nullptr, [](UndoTest& t) { t.Do(CM_FLIPVERTICAL); }},
      {"Rotate Clockwise", nullptr, [](UndoTest& t) { t.Do(CM_ROTATECW); }},
      {"Rotate Counterclockwise", nullptr, [](UndoTest& t) { t.Do(CM_ROTATECCW); }},
      {"HSV Adjustment", nullptr,
       [](UndoTest& t) {
         EXPECT_TRUE(t.Color("THSVAdj", CM_HSVADJUST, [](HWND d) {
           Drag(d, IdValBar, -60);
           // A 24-bit picture takes the new value on "&Exec", not while the bar moves.
           Click(d, IdHsvExec);
         }));
       }},
      {"Color Balance", nullptr,
       [](UndoTest& t) {
         EXPECT_TRUE(t.Color("TColorBal", CM_COLORBALANCE, [](HWND d) {
           Drag(d, IdRedBalance, 100);
           Click(d, IdBalanceExec);
         }));
       }},
      {"Contrast Enhancement", nullptr,
       [](UndoTest& t) {
         // Moving the bar is enough here: the OK that RunColorDialog clicks completes the step at
         // both depths.
         EXPECT_TRUE(t.Color("TContrastEnh", CM_CONTRAST, [](HWND d) { Drag(d, IdContrastBar, 128); }));
       }},
      {"Gamma Correction", nullptr,
       [](UndoTest& t) { EXPECT_TRUE(t.Color("TGamma", CM_GAMMA, [](HWND d) { Drag(d, IdRedGamma, 100); })); }},
      // A part of the picture copied, then pasted over the whole.
      {"Paste", [](UndoTest& t) { t.Do(CM_EDITCOPY); }, [](UndoTest& t) { t.Do(CM_EDITPASTE); }},
      {"Cut", nullptr, [](UndoTest& t) { t.Do(CM_EDITCUT); }},
      {"Delete", nullptr, [](UndoTest& t) { t.Do(CM_EDITDELETE); }},
  };
  return steps;
}

TEST_F(UndoTest, EveryStepIsUndoneAndRedoneByteForByte) {
  for (const StepCase& step : Steps()) {
    for (int bits : {8, 24}) {
      SCOPED_TRACE(std::string(step.name) + " at " + std::to_string(bits) + " bits");
      ShowStartPicture(bits);
      // Runs before the snapshot because a preparation such as the copy is no step, and undoing
      // the step must not take it back.
      if (step.prepare) step.prepare(*this);
      const Snapshot before = Take(Window());
      step.run(*this);
      const Snapshot after = Take(Window());
      // A step without effect would pass the comparisons below trivially. The three fields cover
      // pixels, colors and the loss of the picture itself.
      ASSERT_FALSE(after.block == before.block && after.colors == before.colors && after.loaded == before.loaded)
          << "the step changed nothing";
      EXPECT_EQ(MenuText(CM_UNDO), std::string("U&ndo ") + step.name + "\tCtrl+Z");
      EXPECT_TRUE(Grayed(CM_REDO));

      Command(CM_UNDO);
      ExpectSame(Take(Window()), before, "undone");
      EXPECT_EQ(MenuText(CM_REDO), std::string("Red&o ") + step.name + "\tCtrl+Y");
      // The history held this one step, so after the undo nothing is left and the menu text loses
      // the step's name.
      EXPECT_TRUE(Grayed(CM_UNDO));
      EXPECT_EQ(MenuText(CM_UNDO), "U&ndo\tCtrl+Z");

      Command(CM_REDO);
      ExpectSame(Take(Window()), after, "redone");
      EXPECT_TRUE(Grayed(CM_REDO));
      EXPECT_TRUE(Messages().empty());
    }
  }
}

TEST_F(UndoTest, TenMixedStepsUndoToTheStartAndRedoToTheEnd) {
  const char* chain[] = {"Flip Horizontal", "Crop",  "Rotate Clockwise",     "Gamma Correction",        "Resize",
                         "Flip Vertical",   "Paste", "Contrast Enhancement", "Rotate Counterclockwise", "Delete"};
  for (int bits : {8, 24}) {
    SCOPED_TRACE(bits);
    ShowStartPicture(bits, 60, 45);
    std::vector<Snapshot> states{Take(Window())};
    for (const char* name : chain) {
      for (const StepCase& s : Steps())
        if (std::string(s.name) == name) {
          // The crop and the copy work on a selection of their own.
          if (std::string(name) == "Crop" || std::string(name) == "Paste") Select(2, 2, 30, 20);
          if (s.prepare) s.prepare(*this);
          // Select and the preparation may have changed the state since the last step's snapshot.
          // Undo returns to the moment just before the step, so the stored state is replaced by
          // the current one.
          states.back() = Take(Window());
          s.run(*this);
        }
      states.push_back(Take(Window()));
    }
    ASSERT_EQ(Window().History.Steps(), 10u);
    // Ten steps make eleven states: index 0 is the start, and undoing the last step leads to index
    // 9.
    for (int i = 9; i >= 0; --i) {
      Command(CM_UNDO);
      ExpectSame(Take(Window()), states[static_cast<std::size_t>(i)], "undone to " + std::to_string(i));
    }
    EXPECT_TRUE(Grayed(CM_UNDO));
    // Back at the start the picture counts as unchanged, so the star must be gone.
    EXPECT_EQ(Caption().find('*'), std::string::npos) << Caption();
    for (int i = 1; i <= 10; ++i) {
      Command(CM_REDO);
      ExpectSame(Take(Window()), states[static_cast<std::size_t>(i)], "redone to " + std::to_string(i));
    }
    EXPECT_TRUE(Grayed(CM_REDO));
  }
}

TEST_F(UndoTest, ANewStepAfterAnUndoDropsTheRedoSteps) {
  ShowStartPicture(24);
  Command(CM_FLIPHORIZONTAL);
  Command(CM_ROTATECW);
  Command(CM_UNDO);
  EXPECT_FALSE(Grayed(CM_REDO));
  Command(CM_FLIPVERTICAL);
  EXPECT_TRUE(Grayed(CM_REDO));
  EXPECT_EQ(MenuText(CM_UNDO), "U&ndo Flip Vertical\tCtrl+Z");
  // Flip Horizontal and Flip Vertical remain; the undone rotation was dropped when the new step
  // arrived.
  EXPECT_EQ(Window().History.Steps(), 2u);
}

TEST_F(UndoTest, ACancelledColorDialogAndAnOkWithoutAChangeAreNoSteps) {
  ShowStartPicture(24);
  // RunColorDialog would add a click on OK, so the cancelled case registers its own handler.
  Headless().OnDialog("TGamma", [](HWND d) {
    dialogdriver::Drag(d, IdRedGamma, 100);
    dialogdriver::Click(d, IDCANCEL);
  });
  Command(CM_GAMMA);
  // OK with the bars untouched must leave neither a step nor a star.
  EXPECT_TRUE(RunColorDialog("TGamma", CM_GAMMA, [](HWND) {}));
  EXPECT_TRUE(Grayed(CM_UNDO));
  EXPECT_EQ(Caption().find('*'), std::string::npos) << Caption();
}

TEST_F(UndoTest, OpeningAPictureStartsANewHistory) {
  ShowStartPicture(24);
  const std::string path = TempPath("other.bmp");
  Headless().QueueFileDialogAnswer({path, 2});
  // Saving first leaves the rotation as the one unsaved change, and the title becomes other.bmp
  // for the question.
  Command(CM_FILESAVEAS);
  ASSERT_TRUE(FileExists(path));
  Command(CM_ROTATECW);
  // Answers are queued in advance: No for the question, then the file for the open dialog.
  Headless().QueueMessageBoxAnswer(IDNO);
  Headless().QueueFileDialogAnswer({path, 2});
  Command(CM_FILEOPEN);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Save changes to other.bmp?");
  // The rotation had made the picture 30 wide, so 40 shows that the file was read again.
  EXPECT_EQ(Window().Width, 40);
  EXPECT_EQ(Window().History.Steps(), 0u);
  EXPECT_TRUE(Grayed(CM_UNDO));
  EXPECT_EQ(Caption(), "Paxim 1.5 - other.bmp: 40x30x16.7 Million");
}

// The bound: 16 MB, pictures of 5.0 and 5.4 MB a block.
TEST_F(UndoTest, TheOldestStepsGoFirstAndAStepOverTheBoundCannotBeUndone) {
  ShowStartPicture(24, 1500, 1200);
  // Set after the picture is shown, here and again for the larger one below.
  Window().UndoMemoryMB = 16;
  const std::size_t bound = 16u << 20;
  const LONG widths[] = {1400, 1500, 1400, 1500, 1400};
  // A 1500-wide block has 5,400,000 bytes and a 1400-wide one 5,040,000. The last three replaced
  // blocks total 15,840,000, under the bound of 16,777,216; a fourth would bring them to
  // 20,880,000.
  for (LONG w : widths) {
    ASSERT_TRUE(Window().ResizeImage(w, 1200));
    EXPECT_LE(Window().History.Bytes(), bound);
  }
  // Three blocks of about 5 MB fit, a fourth does not: the two oldest steps went.
  EXPECT_EQ(Window().History.Steps(), 3u);
  // Three undos lead from 1400 over 1500 and 1400 to 1500, the state after the second resize. The
  // start has the same width but can no longer be reached.
  for (int i = 0; i < 3; ++i) Command(CM_UNDO);
  EXPECT_EQ(Window().Width, 1500);
  EXPECT_TRUE(Grayed(CM_UNDO));
  EXPECT_EQ(MenuText(CM_UNDO), "U&ndo\tCtrl+Z");

  // A block of 17.3 MB is larger than the whole bound: the step runs, without an undo.
  ShowStartPicture(24, 2400, 2400);
  Window().UndoMemoryMB = 16;
  Command(CM_FLIPHORIZONTAL);
  ASSERT_TRUE(Window().ResizeImage(100, 100));
  EXPECT_EQ(Window().Width, 100);
  // The flip is gone from the history too: steps from before one that cannot be undone would no
  // longer fit the picture.
  EXPECT_EQ(Window().History.Steps(), 0u);
  EXPECT_EQ(MenuText(CM_UNDO), "Can't &Undo\tCtrl+Z");
  EXPECT_TRUE(Grayed(CM_UNDO));
  EXPECT_NE(Caption().find("*"), std::string::npos);
  // The next step can be undone again, back to the state after the large one.
  Command(CM_FLIPVERTICAL);
  EXPECT_EQ(MenuText(CM_UNDO), "U&ndo Flip Vertical\tCtrl+Z");
}

// The mark compares the present place in the history with the saved one, so Undo and Redo can
// clear it as well as set it. Saving moves the saved place: after it, Undo brings the star and
// Redo removes it.
TEST_F(UndoTest, TheChangedMarkFollowsTheSavedState) {
  ShowStartPicture(24);
  const std::string path = TempPath("saved.bmp");
  Headless().QueueFileDialogAnswer({path, 2});
  Command(CM_FILESAVEAS);
  ASSERT_TRUE(FileExists(path));
  EXPECT_EQ(Caption(), "Paxim 1.5 - saved.bmp: 40x30x16.7 Million");
  Command(CM_FLIPHORIZONTAL);
  EXPECT_EQ(Caption(), "Paxim 1.5 - saved.bmp*: 40x30x16.7 Million");
  Command(CM_UNDO);
  EXPECT_EQ(Caption(), "Paxim 1.5 - saved.bmp: 40x30x16.7 Million");
  Command(CM_REDO);
  Command(CM_FILESAVE);
  EXPECT_EQ(Caption(), "Paxim 1.5 - saved.bmp: 40x30x16.7 Million");
  // Undone past the saved state, the picture differs from the file again.
  Command(CM_UNDO);
  EXPECT_EQ(Caption(), "Paxim 1.5 - saved.bmp*: 40x30x16.7 Million");
  Command(CM_REDO);
  EXPECT_EQ(Caption(), "Paxim 1.5 - saved.bmp: 40x30x16.7 Million");
  // A GIF copy leaves the picture the document of its own file, changes and all.
  Command(CM_FLIPVERTICAL);
  Headless().QueueFileDialogAnswer({TempPath("copy.gif"), 4});
  Command(CM_FILESAVEAS);
  ASSERT_TRUE(FileExists(TempPath("copy.gif")));
  EXPECT_EQ(Caption(), "Paxim 1.5 - saved.bmp*: 40x30x16.7 Million");
}

TEST_F(UndoTest, UndoingAPasteGivesBackTheFileItReplaced) {
  ShowStartPicture(24);
  Window().Metadata.Comment = "the file's own comment";
  Window().Metadata.Exif = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0};
  Command(CM_EDITCOPY);
  Command(CM_EDITPASTE);
  EXPECT_TRUE(Window().Metadata.Empty());
  // A pasted picture belongs to no file, so the path is empty and deleting the file is not
  // offered.
  EXPECT_EQ(Window().File.LastPath, "");
  EXPECT_TRUE(Grayed(CM_FILEDELETE));
  Command(CM_UNDO);
  EXPECT_EQ(Window().File.LastPath, TempPath("picture.bmp"));
  EXPECT_EQ(Window().File.Title, "PICTURE.BMP");
  // The metadata comes back with the picture, and goes again on Redo.
  EXPECT_EQ(Window().Metadata.Comment, "the file's own comment");
  EXPECT_EQ(Window().Metadata.Exif.size(), 10u);
  Command(CM_REDO);
  EXPECT_TRUE(Window().Metadata.Empty());
  // A second undo after the redo has to bring the file back just as the first did.
  Command(CM_UNDO);
  EXPECT_FALSE(Grayed(CM_FILEDELETE));
}

// Closing the window (also Exit) with changes: Yes saves and goes on, No goes on,
// Cancel stops; a save that is cancelled or fails stops as Cancel does.
TEST_F(UndoTest, SaveChangesIsAskedBeforeTheChangesAreLost) {
  ShowStartPicture(24);
  const std::string path = TempPath("asked.bmp");
  Headless().QueueFileDialogAnswer({path, 2});
  Command(CM_FILESAVEAS);
  // The file's bytes are kept to tell later whether an answer wrote it.
  const std::vector<BYTE> saved = ReadFileBytes(path);
  ASSERT_FALSE(saved.empty());
  EXPECT_TRUE(Window().CanClose()) << "no changes, no question";
  EXPECT_TRUE(Messages().empty());

  Command(CM_FLIPHORIZONTAL);
  Headless().QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_FALSE(Window().CanClose());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Save changes to asked.bmp?");
  Headless().QueueMessageBoxAnswer(IDNO);
  EXPECT_TRUE(Window().CanClose());
  // No lets the window close without touching the file. The picture stays changed, so the next
  // CanClose asks again.
  EXPECT_EQ(ReadFileBytes(path), saved);
  // The picture already has a file, so Yes saves without a file dialog and none is queued.
  Headless().QueueMessageBoxAnswer(IDYES);
  EXPECT_TRUE(Window().CanClose());
  EXPECT_NE(ReadFileBytes(path), saved);
  EXPECT_EQ(Caption().find('*'), std::string::npos);

  // The option off: no question.
  Command(CM_FLIPVERTICAL);
  Command(CM_ASKSAVECHANGES);
  EXPECT_EQ(Window().AskSaveChanges, 0);
  // The count is taken before the call, since earlier questions are still in the log.
  const std::size_t asked = Messages().size();
  EXPECT_TRUE(Window().CanClose());
  EXPECT_EQ(Messages().size(), asked);
}

TEST_F(UndoTest, ACancelledSaveAsOfAnUntitledPictureStops) {
  ShowStartPicture(24);
  Command(CM_EDITCOPY);
  Command(CM_EDITPASTE);
  ASSERT_EQ(Window().File.Title, "Untitled");
  Headless().QueueMessageBoxAnswer(IDYES);
  // An untitled picture needs Save As; the empty path stands for that dialog being cancelled,
  // which must stop the close as well.
  Headless().QueueFileDialogAnswer({std::nullopt, 0});
  EXPECT_FALSE(Window().CanClose());
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages()[0], "Save changes to Untitled?");
}

// Next, Previous and Open ask as well; Cancel keeps the picture and its history.
TEST_F(UndoTest, CancelAtNextKeepsThePicture) {
  ShowStartPicture(24);
  // A second picture next to the first gives the Next command somewhere to go.
  WriteFileBytes(TempPath("zz.bmp"), ReadFileBytes(TempPath("picture.bmp")));
  Command(CM_FLIPHORIZONTAL);
  Headless().QueueMessageBoxAnswer(IDCANCEL);
  Command(CM_NEXTPICTURE);
  // No file name is queued, because Cancel has to stop Open before its file dialog appears.
  Headless().QueueMessageBoxAnswer(IDCANCEL);
  Command(CM_FILEOPEN);
  EXPECT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Window().File.Title, "PICTURE.BMP");
  EXPECT_EQ(MenuText(CM_UNDO), "U&ndo Flip Horizontal\tCtrl+Z");
}

}  // namespace
}  // namespace edittest
