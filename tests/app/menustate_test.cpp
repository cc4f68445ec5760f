// The menu bar as the user finds it on entering it, in each state the program can be
// in: what is grayed and what is checked with no image, with an image and with a
// selection, during a load, a save or a batch of dropped files (the one-item menu),
// while a color dialog is up, and as the options are toggled, saved and loaded; and
// the "Drop to" popup, whose text names the drop mode.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/commands.h"
#include "platform/win/input.h"
#include "platform/win/model.h"
#include "tests/support/dialogdriver.h"
#include "tests/support/fixture.h"

namespace {

using Ids = std::set<UINT>;

Ids Join(Ids a, const Ids& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// The commands that need an image; Crop needs a selection besides.
const Ids ImageCommands = {CM_FILESAVEAS,   CM_EDITCUT,  CM_EDITCOPY,     CM_EDITDELETE,       CM_RESIZE,
                           CM_HSVADJUST,    CM_GAMMA,    CM_COLORBALANCE, CM_CONTRAST,         CM_FLIPHORIZONTAL,
                           CM_FLIPVERTICAL, CM_ROTATECW, CM_ROTATECCW,    CM_PICTUREPROPERTIES};
// The commands that need a file: the one opened or saved last.
const Ids FileCommands = {CM_FILESAVE, CM_FILEDELETE, CM_FILEDELETEPERMANENTLY};
// Undo and Redo, grayed with no step to take, and Play Animation, grayed without an
// animation (no test here opens one).
const Ids HistoryCommands = {CM_UNDO, CM_REDO, CM_PLAYANIMATION};
// Every command of the main menu.
const Ids MainMenuCommands = Join(Join(Join(ImageCommands, FileCommands), HistoryCommands), {CM_ASKSAVECHANGES,
                                                                                             CM_COLORMANAGE,
                                                                                             CM_FILEOPEN,
                                                                                             CM_FILEEXIT,
                                                                                             CM_EDITPASTE,
                                                                                             CM_CROP,
                                                                                             CM_READ8BIT,
                                                                                             CM_WRITE14BMPS,
                                                                                             CM_AUTORESIZE,
                                                                                             CM_DROPSLIDESHOW,
                                                                                             CM_DROPCOMPRESS,
                                                                                             CM_DROPCONTACTSHEET,
                                                                                             CM_JPEGOPTIONS,
                                                                                             CM_WEBPOPTIONS,
                                                                                             CM_TIFFOPTIONS,
                                                                                             CM_SLIDESHOWOPTIONS,
                                                                                             CM_CONTACTSHEETOPTIONS,
                                                                                             CM_LOADOPTIONS,
                                                                                             CM_SAVEOPTIONS,
                                                                                             CM_DEFAULTOPTIONS,
                                                                                             CM_AUTOORIENT,
                                                                                             CM_HELPCONTENTS,
                                                                                             CM_ABOUT,
                                                                                             CM_ZOOMIN,
                                                                                             CM_ZOOMOUT,
                                                                                             CM_ACTUALSIZE,
                                                                                             CM_FITTOWINDOW,
                                                                                             CM_FULLSCREEN,
                                                                                             CM_NEXTPICTURE,
                                                                                             CM_PREVIOUSPICTURE,
                                                                                             CM_FOLDERSLIDESHOW,
                                                                                             CM_SHRINKLARGE});

const std::vector<std::string> MainBar = {"&File", "&Edit", "&View", "&Options", "&Help"};

// What the user finds on entering the menu bar.
struct MenuSeen {
  std::vector<std::string> bar;  // the texts on the bar itself
  Ids commands;                  // every command in the bar and its popups
  Ids grayed;
  Ids checked;
  bool operator==(const MenuSeen&) const = default;
};

void Walk(HMENU menu, MenuSeen& seen) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (state & MF_POPUP) {
      Walk(GetSubMenu(menu, i), seen);
      continue;
    }
    if (state & MF_SEPARATOR) continue;
    const UINT id = GetMenuItemID(menu, i);
    seen.commands.insert(id);
    if (state & MF_GRAYED) seen.grayed.insert(id);
    if (state & MF_CHECKED) seen.checked.insert(id);
  }
}

// How many times the command is in the menu and its popups.
int Occurrences(HMENU menu, UINT id) {
  int n = 0;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (HMENU popup = GetSubMenu(menu, i))
      n += Occurrences(popup, id);
    else if (GetMenuItemID(menu, i) == id && !(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR))
      ++n;
  }
  return n;
}

// The titles of the popups that lead to the command, outermost first.
bool PathTo(HMENU menu, UINT id, std::vector<std::string>& path) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (HMENU popup = GetSubMenu(menu, i)) {
      path.push_back(GetMenuText(menu, static_cast<UINT>(i), MF_BYPOSITION));
      if (PathTo(popup, id, path)) return true;
      path.pop_back();
    } else if (GetMenuItemID(menu, i) == id) {
      return true;
    }
  }
  return false;
}

// An uncompressed 24-bit Targa file of the size, bottom-up (its reader reports
// progress for every picture, so a load of it takes in events).
std::vector<BYTE> TargaFile(int width, int height) {
  std::vector<BYTE> f(18 + static_cast<std::size_t>(width) * height * 3, 0);
  f[2] = 2;  // true color
  f[12] = static_cast<BYTE>(width);
  f[13] = static_cast<BYTE>(width >> 8);
  f[14] = static_cast<BYTE>(height);
  f[15] = static_cast<BYTE>(height >> 8);
  f[16] = 24;
  for (std::size_t i = 18; i < f.size(); ++i) f[i] = static_cast<BYTE>(i * 13);
  return f;
}

// The filters "TARGA (*.tga)" of the Open and the Save dialog.
constexpr DWORD OpenTarga = 5;
constexpr DWORD SaveTarga = 5;

class MenuStateTest : public ProgramTest {
 protected:
  // Enters the menu bar as a backend does before it opens a menu (WM_INITMENU), and
  // reads what every item shows then.
  MenuSeen EnterMenuBar() {
    win::EnterMenuBar(Hwnd());
    MenuSeen seen;
    HMENU bar = GetMenu(Hwnd());
    for (int i = 0; i < GetMenuItemCount(bar); ++i)
      seen.bar.push_back(GetMenuText(bar, static_cast<UINT>(i), MF_BYPOSITION));
    Walk(bar, seen);
    return seen;
  }
  Ids Grayed() { return EnterMenuBar().grayed; }
  Ids Checked() { return EnterMenuBar().checked; }
  // The title of the popup the command is in, as the menu bar is entered.
  std::string PopupOf(UINT id) {
    win::EnterMenuBar(Hwnd());
    std::vector<std::string> path;
    if (!PathTo(GetMenu(Hwnd()), id, path) || path.empty()) return std::string();
    return path.back();
  }
  std::string TextOf(UINT id) { return GetMenuText(GetMenu(Hwnd()), id, MF_BYCOMMAND); }

  std::string MakePicture(const std::string& name, int width = 40, int height = 30) {
    const std::string path = TempPath(name);
    WriteFileBytes(path, TargaFile(width, height));
    return path;
  }
  // File > Open of a picture file made for the test.
  void OpenPicture(const std::string& name = "picture.tga") {
    Headless().QueueFileDialogAnswer({MakePicture(name), OpenTarga});
    Command(CM_FILEOPEN);
    ASSERT_TRUE(Window().ImageLoaded) << name;
  }
  void Drop(const std::vector<std::string>& paths) {
    win::input::DropFiles(Hwnd(), paths);
    RunUntilIdle();
  }
  // From now on, each one-item menu the program puts on the bar is entered at the
  // next intake of events; what it showed is kept, once for each change.
  void WatchOperationMenus() {
    Headless().When(
        [this] {
          if (MainWindow && GetMenuItemCount(GetMenu(Hwnd())) == 1) {
            MenuSeen seen = EnterMenuBar();
            if (OperationMenus.empty() || !(OperationMenus.back() == seen)) OperationMenus.push_back(seen);
          }
          return false;
        },
        [] {});
  }
  // The texts of the one-item menus watched, in order.
  std::vector<std::string> OperationItems() const {
    std::vector<std::string> items;
    for (const MenuSeen& m : OperationMenus) items.push_back(m.bar.empty() ? "" : m.bar.front());
    return items;
  }
  // Each one-item menu watched holds the cancel command alone, enabled and unchecked.
  void ExpectOnlyTheCancelItem() {
    for (const MenuSeen& m : OperationMenus) {
      SCOPED_TRACE(m.bar.empty() ? "" : m.bar.front());
      EXPECT_EQ(m.bar.size(), 1u);
      EXPECT_EQ(m.commands, Ids{CM_CANCEL});
      EXPECT_TRUE(m.grayed.empty());
      EXPECT_TRUE(m.checked.empty());
    }
  }

  std::vector<MenuSeen> OperationMenus;
};

constexpr const char* LoadingItem = "&Loading (click here to cancel)...";
constexpr const char* SavingItem = "&Saving (click here to cancel)...";
constexpr const char* CompressingItem = "&Compressing (click here to cancel)...";
constexpr const char* PausingItem = "&Pausing (click here to cancel)...";

TEST_F(MenuStateTest, TheBarHoldsFiveMenusWithEveryCommandOnce) {
  const MenuSeen seen = EnterMenuBar();
  EXPECT_EQ(seen.bar, MainBar);
  EXPECT_EQ(seen.commands, MainMenuCommands);
  for (UINT id : MainMenuCommands) EXPECT_EQ(Occurrences(GetMenu(Hwnd()), id), 1) << id;
  // "&&" shows one ampersand.
  EXPECT_EQ(TextOf(CM_WRITE14BMPS), "&Write 1&&4 bit Bitmaps");
  EXPECT_EQ(TextOf(CM_ABOUT), "&About Paxim...");
}

TEST_F(MenuStateTest, RightAfterStartTheCommandsThatNeedAnImageOrAFileAreGrayed) {
  const MenuSeen seen = EnterMenuBar();
  // The clipboard is empty too. Open, Exit, the options and Help stay enabled.
  EXPECT_EQ(seen.grayed, Join(Join(Join(ImageCommands, FileCommands), HistoryCommands), {CM_CROP, CM_EDITPASTE}));
}

TEST_F(MenuStateTest, PasteFollowsTheClipboard) {
  EXPECT_TRUE(Grayed().count(CM_EDITPASTE));
  EXPECT_TRUE(GetMenuState(GetMenu(Hwnd()), CM_EDITPASTE, MF_BYCOMMAND) & MF_DISABLED);
  Headless().ClipboardSetDib(std::vector<BYTE>(44, 0));
  EXPECT_FALSE(Grayed().count(CM_EDITPASTE));
  Headless().ClipboardClear();
  EXPECT_TRUE(Grayed().count(CM_EDITPASTE));
  // A copy of the image fills it.
  OpenPicture();
  Command(CM_EDITCOPY);
  EXPECT_FALSE(Grayed().count(CM_EDITPASTE));
}

TEST_F(MenuStateTest, AnOpenedImageEnablesEverythingButCropUntilASelectionIsDragged) {
  OpenPicture();
  EXPECT_EQ(Grayed(), Join(HistoryCommands, {CM_CROP, CM_EDITPASTE}));
  DragLeftButton(5, 5, 20, 15);
  ASSERT_TRUE(Window().Selection.Active);
  EXPECT_EQ(Grayed(), Join(HistoryCommands, {CM_EDITPASTE}));
  // A click without a drag takes the selection away.
  DragLeftButton(8, 8, 8, 8);
  EXPECT_EQ(Grayed(), Join(HistoryCommands, {CM_CROP, CM_EDITPASTE}));
  // So does opening another picture.
  DragLeftButton(5, 5, 20, 15);
  OpenPicture("other.tga");
  EXPECT_EQ(Grayed(), Join(HistoryCommands, {CM_CROP, CM_EDITPASTE}));
}

TEST_F(MenuStateTest, SaveFollowsThePictureAndFileDeleteTheFile) {
  OpenPicture();
  Command(CM_EDITDELETE);
  ASSERT_FALSE(Window().ImageLoaded);
  // The delete can be undone; nothing can be redone.
  EXPECT_EQ(Grayed(), Join(ImageCommands, {CM_FILESAVE, CM_CROP, CM_REDO, CM_PLAYANIMATION, CM_EDITPASTE}));
  // A cut leaves the picture on the clipboard.
  OpenPicture();
  Command(CM_EDITCUT);
  EXPECT_EQ(Grayed(), Join(ImageCommands, {CM_FILESAVE, CM_CROP, CM_REDO, CM_PLAYANIMATION}));
  // The pasted picture is no file's: Save asks for a name, File Delete has none.
  Command(CM_EDITPASTE);
  ASSERT_TRUE(Window().ImageLoaded);
  EXPECT_EQ(Grayed(), (Ids{CM_FILEDELETE, CM_FILEDELETEPERMANENTLY, CM_CROP, CM_REDO, CM_PLAYANIMATION}));
}

TEST_F(MenuStateTest, DuringALoadTheBarHoldsOnlyTheLoadingItem) {
  WatchOperationMenus();
  OpenPicture();
  EXPECT_EQ(OperationItems(), std::vector<std::string>{LoadingItem});
  ExpectOnlyTheCancelItem();
  // The main menu comes back with the picture's state.
  const MenuSeen after = EnterMenuBar();
  EXPECT_EQ(after.bar, MainBar);
  EXPECT_EQ(after.grayed, (Ids{CM_CROP, CM_UNDO, CM_REDO, CM_PLAYANIMATION, CM_EDITPASTE}));
}

TEST_F(MenuStateTest, DuringASaveTheBarHoldsOnlyTheSavingItem) {
  OpenPicture();
  WatchOperationMenus();
  Headless().QueueFileDialogAnswer({TempPath("copy.tga"), SaveTarga});
  Command(CM_FILESAVEAS);
  ASSERT_TRUE(FileExists(TempPath("copy.tga")));
  EXPECT_EQ(OperationItems(), std::vector<std::string>{SavingItem});
  ExpectOnlyTheCancelItem();
  const MenuSeen after = EnterMenuBar();
  EXPECT_EQ(after.bar, MainBar);
  EXPECT_EQ(after.grayed, (Ids{CM_CROP, CM_UNDO, CM_REDO, CM_PLAYANIMATION, CM_EDITPASTE}));
}

TEST_F(MenuStateTest, WhileAColorDialogIsUpTheMainWindowTakesNoInputAndItsMenuStaysAsItWas) {
  OpenPicture();
  const MenuSeen before = EnterMenuBar();
  bool ran = false, enabled = true;
  MenuSeen during;
  Headless().OnDialog("THSVAdj", [&](HWND dialog) {
    ran = true;
    // The window is disabled, so its menu bar cannot be opened; the bar is the main
    // menu still, not a one-item menu.
    enabled = IsWindowEnabled(Hwnd()) != 0;
    during = EnterMenuBar();
    dialogdriver::Click(dialog, IDCANCEL);
  });
  Command(CM_HSVADJUST);
  ASSERT_TRUE(ran);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(during, before);
  EXPECT_TRUE(IsWindowEnabled(Hwnd()));
  EXPECT_EQ(EnterMenuBar(), before);
}

TEST_F(MenuStateTest, ACompressBatchShowsTheLoadingThenTheCompressingItem) {
  Command(CM_DROPCOMPRESS);
  const std::string a = MakePicture("a.tga"), b = MakePicture("b.tga");
  WatchOperationMenus();
  Drop({a, b});
  ASSERT_TRUE(FileExists(TempPath("b.jpg")));
  EXPECT_EQ(OperationItems(), (std::vector<std::string>{LoadingItem, CompressingItem, LoadingItem, CompressingItem}));
  ExpectOnlyTheCancelItem();
  // The last file's picture stays, and it is that file's.
  const MenuSeen after = EnterMenuBar();
  EXPECT_EQ(after.bar, MainBar);
  EXPECT_EQ(after.grayed, (Ids{CM_CROP, CM_UNDO, CM_REDO, CM_PLAYANIMATION, CM_EDITPASTE}));
}

TEST_F(MenuStateTest, ASlideshowHoldShowsThePausingItem) {
  Command(CM_DROPSLIDESHOW);
  Window().AutoSlideshow = 1;
  Window().DelaySlideshow = 2;
  Window().CycleSlideshow = 0;
  const std::string a = MakePicture("a.tga"), b = MakePicture("b.tga");
  WatchOperationMenus();
  Drop({a, b});
  EXPECT_EQ(Window().File.Title, "b.tga");
  // The last picture is not held.
  EXPECT_EQ(OperationItems(), (std::vector<std::string>{LoadingItem, PausingItem, LoadingItem}));
  ExpectOnlyTheCancelItem();
  const MenuSeen after = EnterMenuBar();
  EXPECT_EQ(after.bar, MainBar);
  EXPECT_EQ(after.grayed, (Ids{CM_CROP, CM_UNDO, CM_REDO, CM_PLAYANIMATION, CM_EDITPASTE}));
}

TEST_F(MenuStateTest, AContactSheetIsNoFilesPictureSoFileDeleteIsGrayedAndSaveAsks) {
  Command(CM_DROPCONTACTSHEET);
  const std::string a = MakePicture("a.tga"), b = MakePicture("b.tga");
  WatchOperationMenus();
  Drop({a, b});
  ASSERT_TRUE(Window().ImageLoaded);
  EXPECT_EQ(OperationItems(), std::vector<std::string>{LoadingItem});
  ExpectOnlyTheCancelItem();
  const MenuSeen after = EnterMenuBar();
  EXPECT_EQ(after.bar, MainBar);
  // The sheet is a step that can be undone.
  EXPECT_EQ(after.grayed,
            (Ids{CM_FILEDELETE, CM_CROP, CM_REDO, CM_PLAYANIMATION, CM_FILEDELETEPERMANENTLY, CM_EDITPASTE}));
}

TEST_F(MenuStateTest, CheckMarksFollowTheOptions) {
  // The defaults on a display of more than 8 bits: 24-bit loads, 1- and 4-bit BMP
  // files, auto-resize, photos turned upright, the question before changes are lost.
  HDC screen = GetDC(nullptr);
  const bool lowColor = GetDeviceCaps(screen, BITSPIXEL) < 9;
  ReleaseDC(nullptr, screen);
  const Ids defaults =
      lowColor ? Ids{CM_READ8BIT, CM_WRITE14BMPS, CM_AUTORESIZE, CM_AUTOORIENT, CM_COLORMANAGE, CM_ASKSAVECHANGES}
               : Ids{CM_WRITE14BMPS, CM_AUTORESIZE, CM_AUTOORIENT, CM_COLORMANAGE, CM_ASKSAVECHANGES};
  EXPECT_EQ(Checked(), defaults);
  // Each command toggles its own mark and no other.
  Ids expected = defaults;
  for (UINT id : {CM_AUTORESIZE, CM_READ8BIT, CM_WRITE14BMPS, CM_AUTOORIENT, CM_COLORMANAGE, CM_ASKSAVECHANGES}) {
    SCOPED_TRACE(id);
    Command(id);
    if (!expected.erase(id)) expected.insert(id);
    EXPECT_EQ(Checked(), expected);
  }
  // Saved, reset to the defaults, loaded again: the marks follow at the next entry.
  Command(CM_SAVEOPTIONS);
  Command(CM_DEFAULTOPTIONS);
  EXPECT_EQ(Checked(), defaults);
  Command(CM_LOADOPTIONS);
  EXPECT_EQ(Checked(), expected);
}

TEST_F(MenuStateTest, TheDropToPopupNamesTheDropMode) {
  EXPECT_EQ(PopupOf(CM_DROPSLIDESHOW), "Drop to: Slideshow");
  Command(CM_DROPCOMPRESS);
  EXPECT_EQ(Window().DropMode, 1);
  EXPECT_EQ(PopupOf(CM_DROPSLIDESHOW), "Drop to: Compress");
  Command(CM_DROPCONTACTSHEET);
  EXPECT_EQ(PopupOf(CM_DROPSLIDESHOW), "Drop to: Contact Sheet");
  Command(CM_DROPSLIDESHOW);
  EXPECT_EQ(PopupOf(CM_DROPSLIDESHOW), "Drop to: Slideshow");
  // The popup keeps its three modes through the renaming, and they are not checked:
  // the popup's text tells the mode.
  EXPECT_EQ(PopupOf(CM_DROPCOMPRESS), "Drop to: Slideshow");
  EXPECT_EQ(PopupOf(CM_DROPCONTACTSHEET), "Drop to: Slideshow");
  EXPECT_EQ(TextOf(CM_DROPSLIDESHOW), "Slideshow");
  EXPECT_EQ(TextOf(CM_DROPCOMPRESS), "Compress");
  EXPECT_EQ(TextOf(CM_DROPCONTACTSHEET), "Contact Sheet");
  const Ids checked = Checked();
  for (UINT id : {CM_DROPSLIDESHOW, CM_DROPCOMPRESS, CM_DROPCONTACTSHEET}) EXPECT_FALSE(checked.count(id)) << id;
}

TEST_F(MenuStateTest, ContactSheetFromTheSettingsFileShowsInThePopup) {
  Command(CM_DROPCONTACTSHEET);
  Command(CM_SAVEOPTIONS);
  Command(CM_DROPSLIDESHOW);
  Command(CM_LOADOPTIONS);
  EXPECT_EQ(Window().DropMode, 2);
  EXPECT_EQ(PopupOf(CM_DROPSLIDESHOW), "Drop to: Contact Sheet");
}

}  // namespace
