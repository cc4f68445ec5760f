// Menus: loading by name, enabling and checking by command, renaming popups.
#include "recorder.h"

namespace {

// Registers a small two-level menu resource before each test and then loads it by name. The tests
// look up nested commands by id, swap a popup's text by position, and watch what attaching a menu
// does to a window's client area.
class MenusTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    RegisterMenuResource(
        "TESTMENU",
        {MenuPopup("&A", {MenuCommand("One", 11), MenuSeparator(), MenuPopup("Sub", {MenuCommand("Two", 12)})}),
         MenuCommand("&Bar item", 13)});
  }
};

TEST_F(MenusTest, LoadedMenusFindCommandsInsidePopups) {
  // The name was registered in capitals, so this lookup also shows that case is ignored.
  HMENU m = LoadMenu(nullptr, "testmenu");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetMenuItemCount(m), 2);
  // Command 12 sits two popups down, inside Sub, yet is found from the top menu. The return value
  // is the item's former state, so 0 means it was enabled before this call.
  EXPECT_EQ(EnableMenuItem(m, 12, MF_BYCOMMAND | MF_GRAYED), 0);
  EXPECT_EQ(GetMenuState(m, 12, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(m, 12, MF_BYCOMMAND | MF_ENABLED), static_cast<int>(MF_GRAYED));
  EXPECT_EQ(CheckMenuItem(m, 11, MF_BYCOMMAND | MF_CHECKED), 0);
  EXPECT_EQ(GetMenuState(m, 11, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(m, 99, MF_BYCOMMAND | MF_GRAYED), -1);
  EXPECT_EQ(GetMenuItemID(m, 1), 13u);
  EXPECT_EQ(LoadMenu(nullptr, "NOSUCHMENU"), nullptr);
  DestroyMenu(m);
}

TEST_F(MenusTest, ModifyMenuRenamesAPopupInPlace) {
  HMENU m = LoadMenu(nullptr, "TESTMENU");
  HMENU a = GetSubMenu(m, 0);
  HMENU sub = GetSubMenu(a, 2);
  // For a popup the id argument carries the submenu handle. Passing the same handle back changes
  // the text and keeps the contents.
  ASSERT_TRUE(ModifyMenu(a, 2, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<std::uintptr_t>(sub), "Renamed"));
  EXPECT_EQ(GetMenuText(a, 2, MF_BYPOSITION), "Renamed");
  EXPECT_EQ(GetSubMenu(a, 2), sub);
  EXPECT_EQ(GetMenuItemID(sub, 0), 12u);
  DestroyMenu(m);
}

TEST_F(MenusTest, SettingAWindowsMenuReplacesItsBar) {
  HWND w = MakeWindow();
  HMENU m = LoadMenu(nullptr, "TESTMENU");
  RECT before, after;
  GetClientRect(w, &before);
  Forget();
  SetMenu(w, m);
  EXPECT_EQ(GetMenu(w), m);
  GetClientRect(w, &after);
  EXPECT_EQ(after.bottom, before.bottom - 20);
  EXPECT_EQ(Got(WM_SIZE).size(), 1u);
}

}  // namespace
