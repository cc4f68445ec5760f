// The window's QMenuBar follows the menu model: built from it, brought up to date by
// WM_INITMENU before a popup shows, and reporting choices as WM_COMMAND only.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <functional>

#include "platform/backend/qt/menubuilder.h"
#include "platform/backend/qt/topwindow.h"
#include "qt/qtfixture.h"

namespace {

using qttest::RunUntil;
using qttest::Widget;

constexpr UINT kOpen = 101, kExit = 102, kAuto = 201, kGray = 202, kSlideshow = 301, kCompress = 302, kCancel = 1058;
constexpr UINT kCut = 401, kCopy = 402, kRotate = 403, kUndo = 404, kChips = 405;

// Must run after the fixture's SetUp, which resets the platform state first.
void RegisterTestMenus() {
  RegisterMenuResource(
      "QT_TEST_MENU",
      {MenuPopup("&File", {MenuCommand("&Open...", kOpen), MenuSeparator(), MenuCommand("E&xit", kExit)}),
       MenuPopup("&Options", {MenuCommand("&Auto", kAuto),
                              MenuPopup("&Drop to: Slideshow",
                                        {MenuCommand("Slideshow", kSlideshow), MenuCommand("Compress", kCompress)}),
                              MenuCommand("&Gray me", kGray)})});
  // U is underlined in three items (Cut, Rotate, Undo) and C in two (Copy, Chips), so neither
  // letter picks an item by itself.
  RegisterMenuResource("QT_TEST_MNEMONICS",
                       {MenuPopup("&Edit", {MenuCommand("C&ut", kCut), MenuCommand("&Copy", kCopy),
                                            MenuCommand("Rot Co&unterClkWise", kRotate), MenuCommand("&Undo", kUndo),
                                            MenuCommand("Fish && &Chips", kChips)})});
  RegisterMenuResource("QT_TEST_ONE_ITEM", {MenuCommand("&Loading (click here to cancel)...", kCancel)});
}

// Looks at the owner's own actions and not inside submenus, so pass the menu that directly holds
// the item. Gives null when the id isn't there.
QAction* FindAction(const QWidget* owner, UINT id) {
  for (QAction* a : owner->actions()) {
    if (!a->menu() && !a->isSeparator() && a->data().toUInt() == id) return a;
  }
  return nullptr;
}

// Keeps the "&" marks, so a comparison also covers the mnemonics.
QStringList Texts(const QWidget* owner) {
  QStringList out;
  for (const QAction* a : owner->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return out;
}

class MenuBarTest : public qttest::QtBackendTest {
 protected:
  void SetUp() override {
    QtBackendTest::SetUp();
    RegisterTestMenus();
  }
  // Asks for the bar anew at each call. The window must be shown by a TopWindow, as the cast
  // result is used unchecked.
  QMenuBar* Bar(HWND h) { return Widget<qtbackend::TopWindow>(h)->MenuBar(); }
};

TEST_F(MenuBarTest, BarAndPopupsAreBuiltFromTheModel) {
  HWND h = MakeWindow("QT_TEST_MENU");
  QMenuBar* bar = Bar(h);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(Texts(bar), QStringList({"&File", "&Options"}));
  QMenu* file = bar->actions()[0]->menu();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Texts(file), QStringList({"&Open...", "-", "E&xit"}));
  QMenu* options = bar->actions()[1]->menu();
  ASSERT_NE(options, nullptr);
  ASSERT_EQ(options->actions().size(), 3);
  QMenu* drop = options->actions()[1]->menu();
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(options->actions()[1]->text(), "&Drop to: Slideshow");
  EXPECT_EQ(Texts(drop), QStringList({"Slideshow", "Compress"}));
  EXPECT_TRUE(bar->isVisible());
  EXPECT_FALSE(bar->isNativeMenuBar());
}

TEST_F(MenuBarTest, PopupShowsTheStateTheProgramSetsInInitMenu) {
  int initMenus = 0;
  // Captures a local by reference; TearDown clears the hook before it destroys the windows, so
  // their last messages don't reach a finished test.
  OnMessage = [&](HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITMENU) return;
    ++initMenus;
    HMENU bar = GetMenu(hwnd);
    HMENU options = GetSubMenu(bar, 1);
    // The item lives in the Options popup, yet the bar handle will do: lookup by command goes down
    // into submenus, lookup by position does not.
    CheckMenuItem(bar, kAuto, MF_BYCOMMAND | MF_CHECKED);
    EnableMenuItem(bar, kGray, MF_BYCOMMAND | MF_GRAYED);
    // Passing the present submenu handle back keeps the two commands below it, so just the caption
    // changes.
    ModifyMenu(options, 1, MF_BYPOSITION | MF_POPUP | MF_STRING,
               reinterpret_cast<std::uintptr_t>(GetSubMenu(options, 1)), "Drop to: Compress");
    DrawMenuBar(hwnd);
  };
  HWND h = MakeWindow("QT_TEST_MENU");
  QMenu* options = Bar(h)->actions()[1]->menu();
  ASSERT_NE(options, nullptr);
  EXPECT_FALSE(FindAction(options, kAuto)->isChecked());
  EXPECT_TRUE(FindAction(options, kGray)->isEnabled());

  // Qt announces a popup before showing it, within this call, so the count is already 1 without
  // running the event loop.
  options->popup(QPoint(0, 0));
  EXPECT_EQ(initMenus, 1);
  // The menu object survived the redraw requested from inside WM_INITMENU.
  ASSERT_EQ(Bar(h)->actions()[1]->menu(), options);
  QAction* autoItem = FindAction(options, kAuto);
  ASSERT_NE(autoItem, nullptr);
  EXPECT_TRUE(autoItem->isCheckable());
  EXPECT_TRUE(autoItem->isChecked());
  EXPECT_FALSE(FindAction(options, kGray)->isEnabled());
  EXPECT_EQ(options->actions()[1]->text(), "Drop to: Compress");
  // From here the bar is asked for again instead of using options, which a rebuild may replace.
  options->hide();
  QCoreApplication::processEvents();
  // After the deferred rebuild the bar still matches the model.
  EXPECT_EQ(Texts(Bar(h)), QStringList({"&File", "&Options"}));
}

TEST_F(MenuBarTest, NewBarWhileAPopupIsOpenComesWhenItCloses) {
  HWND h = MakeWindow("QT_TEST_MENU");
  QMenu* file = Bar(h)->actions()[0]->menu();
  // Opens the popup through the bar, the way a user would, instead of calling popup() on the menu
  // directly.
  Bar(h)->setActiveAction(Bar(h)->actions()[0]);
  QCoreApplication::processEvents();
  ASSERT_TRUE(file->isVisible());
  // SetMenu does not destroy the menu it replaces, so the handle stays good and is put back at the
  // end.
  HMENU main = GetMenu(h);
  SetMenu(h, LoadMenu(nullptr, "QT_TEST_ONE_ITEM"));
  DrawMenuBar(h);
  // The open popup is not torn down under the user.
  EXPECT_EQ(Bar(h)->actions()[0]->menu(), file);
  file->hide();
  // The old bar has two entries and the new one a single entry, so the count tells when the swap
  // has happened.
  ASSERT_TRUE(RunUntil([&] { return Bar(h)->actions().size() == 1; }));
  EXPECT_EQ(Bar(h)->actions()[0]->text(), "&Loading (click here to cancel)...");
  DestroyMenu(GetMenu(h));
  SetMenu(h, main);
}

TEST_F(MenuBarTest, ChoosingAnItemPostsItsCommandAndLeavesTheCheckToTheProgram) {
  HWND h = MakeWindow("QT_TEST_MENU");
  CheckMenuItem(GetMenu(h), kAuto, MF_BYCOMMAND | MF_CHECKED);
  QMenu* options = Bar(h)->actions()[1]->menu();
  options->popup(QPoint(0, 0));
  QAction* autoItem = FindAction(options, kAuto);
  ASSERT_TRUE(autoItem->isChecked());
  // Empties the queue of what opening the popup left there, so that the single command counted
  // below comes from the trigger.
  TakeMessages();

  // Qt flips a checkable action when it triggers, which would uncheck this one. The item must
  // still show the model's state, since in Win32 the program alone changes a check mark.
  autoItem->trigger();
  EXPECT_TRUE(autoItem->isChecked());
  const std::vector<MSG> commands = TakeMessages(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].hwnd, h);
  EXPECT_EQ(commands[0].wParam, kAuto);
  EXPECT_EQ(commands[0].lParam, 0);
  EXPECT_EQ(GetMenuState(GetMenu(h), kAuto, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  options->hide();
}

// Delivered straight to the widget before returning, without need of keyboard focus. The text
// matters as well as the key code, because it carries the letter typed.
void PressKey(QWidget* w, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
}

// A letter several items underline moves between them at each press, skipping the
// grayed ones, and Enter chooses; a letter of one item alone chooses it at once.
TEST_F(MenuBarTest, ASharedMnemonicMovesBetweenItsItemsAndEnterChooses) {
  HWND h = MakeWindow("QT_TEST_MNEMONICS");
  QMenu* edit = Bar(h)->actions()[0]->menu();
  edit->popup(QPoint(0, 0));
  ASSERT_TRUE(RunUntil([&] { return edit->isVisible(); }));
  TakeMessages();
  // Goes down Cut, Rotate, Undo, then wraps to Cut; the capital counts as the same letter. The
  // fifth press rests on Rotate, which Enter then chooses.
  const std::vector<std::pair<const char*, UINT>> presses = {
      {"u", kCut}, {"u", kRotate}, {"u", kUndo}, {"U", kCut}, {"u", kRotate}};
  for (const auto& [letter, id] : presses) {
    PressKey(edit, Qt::Key_U, QString::fromLatin1(letter));
    ASSERT_NE(edit->activeAction(), nullptr);
    EXPECT_EQ(edit->activeAction()->data().toUInt(), id) << letter;
    EXPECT_TRUE(TakeMessages(WM_COMMAND).empty());
  }
  PressKey(edit, Qt::Key_Return);
  std::vector<MSG> commands = TakeMessages(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, kRotate);

  // A grayed item is passed over.
  EnableMenuItem(GetMenu(h), kCut, MF_BYCOMMAND | MF_GRAYED);
  edit->popup(QPoint(0, 0));
  // Waits for the gray state too, since the key presses below depend on Cut being disabled in the
  // widget and not just in the model.
  ASSERT_TRUE(RunUntil([&] { return edit->isVisible() && !FindAction(edit, kCut)->isEnabled(); }));
  TakeMessages();
  // With Cut out, the round is Rotate, Undo, Rotate.
  PressKey(edit, Qt::Key_U, "u");
  EXPECT_EQ(edit->activeAction()->data().toUInt(), kRotate);
  PressKey(edit, Qt::Key_U, "u");
  EXPECT_EQ(edit->activeAction()->data().toUInt(), kUndo);
  PressKey(edit, Qt::Key_U, "u");
  EXPECT_EQ(edit->activeAction()->data().toUInt(), kRotate);
  EXPECT_TRUE(TakeMessages(WM_COMMAND).empty());

  // "C" is the mnemonic of "&Copy" and of "Fish && &Chips" ("&&" is no mnemonic).
  PressKey(edit, Qt::Key_C, "c");
  EXPECT_EQ(edit->activeAction()->data().toUInt(), kCopy);
  PressKey(edit, Qt::Key_C, "c");
  EXPECT_EQ(edit->activeAction()->data().toUInt(), kChips);
  edit->hide();
}

TEST_F(MenuBarTest, GrayedItemCannotBeChosen) {
  HWND h = MakeWindow("QT_TEST_MENU");
  // Set in the model before the popup opens, so the action must pick it up by the time it shows.
  EnableMenuItem(GetMenu(h), kOpen, MF_BYCOMMAND | MF_GRAYED);
  QMenu* file = Bar(h)->actions()[0]->menu();
  file->popup(QPoint(0, 0));
  QAction* open = FindAction(file, kOpen);
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(open->isEnabled());
  TakeMessages();
  open->trigger();  // a disabled action does not fire
  EXPECT_TRUE(TakeMessages(WM_COMMAND).empty());
  file->hide();
}

TEST_F(MenuBarTest, OneItemMenuSitsOnTheBarAndSendsItsCommand) {
  HWND h = MakeWindow("QT_TEST_MENU");
  HMENU main = GetMenu(h);
  SetMenu(h, LoadMenu(nullptr, "QT_TEST_ONE_ITEM"));
  // No popup is open here, so the new bar must be in place when this returns; the checks below run
  // no events first.
  DrawMenuBar(h);
  QMenuBar* bar = Bar(h);
  ASSERT_EQ(bar->actions().size(), 1);
  QAction* cancel = bar->actions()[0];
  // Having no submenu, the entry is itself the command.
  EXPECT_EQ(cancel->menu(), nullptr);
  EXPECT_EQ(cancel->text(), "&Loading (click here to cancel)...");
  TakeMessages();
  cancel->trigger();
  const std::vector<MSG> commands = TakeMessages(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, kCancel);

  // And back to the full bar.
  HMENU loading = GetMenu(h);
  SetMenu(h, main);
  DrawMenuBar(h);
  DestroyMenu(loading);
  EXPECT_EQ(Texts(Bar(h)), QStringList({"&File", "&Options"}));
}

}  // namespace
