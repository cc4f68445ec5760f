// The menu bar: items, graying after start and with an image, check marks, the
// "Drop to" popup.
#include "app/commands.h"
#include "tests/support/fixture.h"

namespace {

class MenuStateTest : public ProgramTest {
 protected:
  // The state after entering the menu bar, as the user sees it.
  UINT State(UINT id) {
    SendMessage(Hwnd(), WM_INITMENU, 0, 0);
    return GetMenuState(GetMenu(Hwnd()), id, MF_BYCOMMAND);
  }
  bool Grayed(UINT id) { return (State(id) & MF_GRAYED) != 0; }
  bool Checked(UINT id) { return (State(id) & MF_CHECKED) != 0; }
  std::string DropToText() {
    SendMessage(Hwnd(), WM_INITMENU, 0, 0);
    HMENU options = GetSubMenu(GetMenu(Hwnd()), OptionsMenuPosition);
    return GetMenuText(options, DropToPopupPosition, MF_BYPOSITION);
  }
};

constexpr UINT NeedImage[] = {CM_FILESAVEAS, CM_EDITCUT,   CM_EDITCOPY,     CM_EDITDELETE,   CM_CROP,
                              CM_RESIZE,     CM_HSVADJUST, CM_COLORBALANCE, CM_CONTRAST,     CM_GAMMA,
                              CM_FLIPHORIZONTAL, CM_FLIPVERTICAL, CM_ROTATECW, CM_ROTATECCW};
constexpr UINT AlwaysEnabled[] = {CM_FILEOPEN,      CM_FILEEXIT,      CM_READ8BIT,         CM_WRITE14BMPS,
                                  CM_AUTORESIZE,    CM_DROPSLIDESHOW, CM_DROPCOMPRESS,     CM_JPEGOPTIONS,
                                  CM_SLIDESHOWOPTIONS, CM_CONTACTSHEETOPTIONS, CM_LOADOPTIONS, CM_SAVEOPTIONS,
                                  CM_DEFAULTOPTIONS, CM_HELPCONTENTS, CM_ABOUT};

TEST_F(MenuStateTest, TheMainMenuHasItsFourPopupsInOrder) {
  HMENU bar = GetMenu(Hwnd());
  ASSERT_EQ(GetMenuItemCount(bar), 4);
  const char* titles[] = {"&File", "&Edit", "&Options", "&Help"};
  const int counts[] = {7, 17, 13, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(GetMenuText(bar, static_cast<UINT>(i), MF_BYPOSITION), titles[i]);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, i)), counts[i]) << titles[i];
  }
  HMENU options = GetSubMenu(bar, OptionsMenuPosition);
  EXPECT_EQ(GetMenuText(options, 1, MF_BYPOSITION), "&Write 1&&4 bit Bitmaps");
  HMENU dropTo = GetSubMenu(options, DropToPopupPosition);
  ASSERT_NE(dropTo, nullptr);
  EXPECT_EQ(GetMenuItemID(dropTo, 0), CM_DROPSLIDESHOW);
  EXPECT_EQ(GetMenuItemID(dropTo, 1), CM_DROPCOMPRESS);
  EXPECT_EQ(GetMenuText(GetSubMenu(bar, 3), 2, MF_BYPOSITION), "&About Paxim...");
}

TEST_F(MenuStateTest, RightAfterStartTheImageCommandsAreGrayed) {
  for (UINT id : NeedImage) EXPECT_TRUE(Grayed(id)) << id;
  EXPECT_TRUE(Grayed(CM_FILESAVE));
  EXPECT_TRUE(Grayed(CM_FILEDELETE));
  for (UINT id : AlwaysEnabled) EXPECT_FALSE(Grayed(id)) << id;
}

TEST_F(MenuStateTest, PasteFollowsTheClipboard) {
  EXPECT_TRUE(Grayed(CM_EDITPASTE));
  Headless().ClipboardSetDib(std::vector<BYTE>(44, 0));
  EXPECT_FALSE(Grayed(CM_EDITPASTE));
}

TEST_F(MenuStateTest, WithAnImageEverythingButCropIsEnabled) {
  PlaceImage(2, 2, 24, std::vector<BYTE>(12, 0));
  Window().LastPath = "/tmp/x.bmp";
  for (UINT id : NeedImage) EXPECT_EQ(Grayed(id), id == CM_CROP) << id;
  EXPECT_FALSE(Grayed(CM_FILESAVE));
  EXPECT_FALSE(Grayed(CM_FILEDELETE));
  Window().HasSelection = 1;
  EXPECT_FALSE(Grayed(CM_CROP));
}

TEST_F(MenuStateTest, CheckMarksFollowTheOptions) {
  Window().AutoResize = 1;
  Window().Read8Bit = 0;
  Window().Write14Bmps = 1;
  EXPECT_TRUE(Checked(CM_AUTORESIZE));
  EXPECT_FALSE(Checked(CM_READ8BIT));
  EXPECT_TRUE(Checked(CM_WRITE14BMPS));
  Command(CM_AUTORESIZE);
  Command(CM_READ8BIT);
  Command(CM_WRITE14BMPS);
  EXPECT_FALSE(Checked(CM_AUTORESIZE));
  EXPECT_TRUE(Checked(CM_READ8BIT));
  EXPECT_FALSE(Checked(CM_WRITE14BMPS));
}

TEST_F(MenuStateTest, TheDropToPopupNamesTheDropMode) {
  EXPECT_EQ(DropToText(), "Drop to: Slideshow");
  Command(CM_DROPCOMPRESS);
  EXPECT_EQ(Window().DropMode, 1);
  EXPECT_EQ(DropToText(), "Drop to: Compress");
  Command(CM_DROPCONTACTSHEET);
  EXPECT_EQ(DropToText(), "Drop to: Contact Sheet");
  Command(CM_DROPSLIDESHOW);
  EXPECT_EQ(DropToText(), "Drop to: Slideshow");
  // The popup keeps its items through the renaming.
  HMENU options = GetSubMenu(GetMenu(Hwnd()), OptionsMenuPosition);
  HMENU dropTo = GetSubMenu(options, DropToPopupPosition);
  EXPECT_EQ(GetMenuItemCount(dropTo), 3);
  EXPECT_EQ(GetMenuText(dropTo, CM_DROPCONTACTSHEET, MF_BYCOMMAND), "Contact Sheet");
}

TEST_F(MenuStateTest, ContactSheetFromTheSettingsFileShowsInThePopup) {
  Window().DropMode = 2;
  Command(CM_SAVEOPTIONS);
  Window().DropMode = 0;
  Command(CM_LOADOPTIONS);
  EXPECT_EQ(Window().DropMode, 2);
  EXPECT_EQ(DropToText(), "Drop to: Contact Sheet");
}

}  // namespace
