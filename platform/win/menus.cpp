// Menus as a model: items with flags, ids, texts and popups.
#include <algorithm>
#include <cstring>
#include <set>

#include "platform/win/internal.h"
#include "platform/win/menus.h"
#include "platform/win/resources.h"

namespace win {
namespace {

// The live menus, popups included. A handle is a plain pointer to its record, so it must be found
// here before it is dereferenced.
std::set<HMENU>& Menus() {
  static std::set<HMENU> m;
  return m;
}

bool Valid(HMENU m) { return m && Menus().count(m); }

// Popups are built by recursion, each through CreateMenu, so each is registered in its own right
// while its parent's item holds the handle.
HMENU Build(const std::vector<MenuTemplateItem>& items) {
  HMENU menu = CreateMenu();
  for (const MenuTemplateItem& t : items) {
    MenuItem item;
    item.text = t.text;
    switch (t.kind) {
      case MenuTemplateItem::Kind::Command:
        item.id = t.id;
        break;
      case MenuTemplateItem::Kind::Separator:
        item.flags = MF_SEPARATOR;
        break;
      case MenuTemplateItem::Kind::Popup:
        item.flags = MF_POPUP;
        item.popup = Build(t.items);
        break;
    }
    menu->items.push_back(std::move(item));
  }
  return menu;
}

// The item named by id (MF_BYCOMMAND, searched through the popups) or position.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags) {
  // Repeated for every popup the search enters, so an item whose popup is null or already
  // destroyed is passed over.
  if (!Valid(menu)) return nullptr;
  // A position counts separators and popups as well, starts at 0, and refers to this menu alone.
  if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
  for (MenuItem& i : menu->items) {
    // Separators and popups are excluded because Build leaves their id at 0, and a search for id 0
    // would stop at them. The first match in depth-first order wins.
    if (!(i.flags & (MF_POPUP | MF_SEPARATOR)) && i.id == item) return &i;
    if (i.flags & MF_POPUP)
      if (MenuItem* found = FindItem(i.popup, item, flags)) return found;
  }
  return nullptr;
}

void Destroy(HMENU menu) {
  if (!Valid(menu)) return;
  // Popups go first, while the item list that names them still exists.
  for (MenuItem& i : menu->items)
    if (i.flags & MF_POPUP) Destroy(i.popup);
  Menus().erase(menu);
  delete menu;
}

}  // namespace

void ResetMenus() {
  // Popups are in the set themselves, so a flat loop frees each record once. Destroy would not do
  // here: it erases from the set being walked.
  for (HMENU m : Menus()) delete m;
  Menus().clear();
}

}  // namespace win

using namespace win;

HMENU CreateMenu() {
  HMENU m = new HMENU__;
  Menus().insert(m);
  return m;
}

HMENU LoadMenu(HINSTANCE, const char* name) {
  const std::vector<MenuTemplateItem>* t = FindMenuResource(name);
  // Each load builds a new menu, so checking or graying items in one does not affect another
  // loaded by the same name.
  return t ? Build(*t) : nullptr;
}

BOOL DestroyMenu(HMENU menu) {
  if (!Valid(menu)) return FALSE;
  // Windows let go of the menu before it is deleted; otherwise their records would keep a dangling
  // pointer.
  for (HWND h : AllWindows())
    if (WindowRec* w = Lookup(h); w && w->menu == menu) w->menu = nullptr;
  Destroy(menu);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  WindowRec* w = Lookup(hwnd);
  return w && w->kind != WindowKind::Control ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  WindowRec* w = Lookup(hwnd);
  if (!w || w->kind == WindowKind::Control || (menu && !Valid(menu))) return FALSE;
  // A null menu removes the bar. The previous menu is not destroyed and remains a valid handle.
  w->menu = menu;
  // The bar takes its height from the client area, so the client size is worked out again. The
  // backend hears of the new geometry before SendSize is called.
  bool resized = RefreshClientSize(*w);
  Notify(hwnd, backend::ChangeMenu | (resized ? unsigned(backend::ChangeGeometry) : 0u));
  if (resized) SendSize(*w);
  return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position) {
  if (!Valid(menu) || position < 0 || static_cast<std::size_t>(position) >= menu->items.size()) return nullptr;
  const MenuItem& i = menu->items[static_cast<std::size_t>(position)];
  return (i.flags & MF_POPUP) ? i.popup : nullptr;
}

int GetMenuItemCount(HMENU menu) { return Valid(menu) ? static_cast<int>(menu->items.size()) : -1; }

UINT GetMenuItemID(HMENU menu, int position) {
  if (!Valid(menu) || position < 0 || static_cast<std::size_t>(position) >= menu->items.size()) return 0xFFFFFFFFu;
  const MenuItem& i = menu->items[static_cast<std::size_t>(position)];
  // A popup gives the same value as a bad position, so the result alone does not tell them apart.
  return (i.flags & MF_POPUP) ? 0xFFFFFFFFu : i.id;
}

int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = FindItem(menu, item, flags);
  if (!i) return -1;
  int old = static_cast<int>(i->flags & (MF_GRAYED | MF_DISABLED));
  // Both state bits are replaced together: flags with neither of them enable the item. The mask
  // keeps MF_BYPOSITION, passed in the same argument, out of the stored flags.
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

int CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = FindItem(menu, item, flags);
  if (!i) return -1;
  int old = static_cast<int>(i->flags & MF_CHECKED);
  i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = FindItem(menu, item, flags);
  return i ? i->flags : 0xFFFFFFFFu;
}

std::string GetMenuText(HMENU menu, UINT item, UINT flags) {
  MenuItem* i = FindItem(menu, item, flags);
  return i ? i->text : std::string();
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  std::string t = GetMenuText(menu, item, flags);
  // Without a buffer the result is the full length, not counting the terminating zero.
  if (!buffer || size <= 0) return static_cast<int>(t.size());
  // One byte is kept for the terminator: a text of 6 characters with size 5 copies 4 and returns
  // 4.
  int n = std::min(static_cast<int>(t.size()), size - 1);
  std::memcpy(buffer, t.data(), static_cast<std::size_t>(n));
  buffer[n] = 0;
  return n;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t newItem, const char* text) {
  MenuItem* i = FindItem(menu, position, flags);
  if (!i) return FALSE;
  HMENU newPopup = (flags & MF_POPUP) ? reinterpret_cast<HMENU>(newItem) : nullptr;
  // The replaced popup is freed here, unless the same handle is passed again, in which case the
  // item would be left pointing at a deleted menu.
  if ((i->flags & MF_POPUP) && i->popup != newPopup) Destroy(i->popup);
  // The state is replaced, not merged: a grayed item modified without MF_GRAYED becomes enabled.
  i->flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
  i->popup = newPopup;
  i->id = newPopup ? 0 : static_cast<UINT>(newItem);
  i->text = text ? text : "";
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t newItem, const char* text) {
  if (!Valid(menu)) return FALSE;
  MenuItem i;
  i.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
  // From here on the popup belongs to this menu and is destroyed with it.
  i.popup = (flags & MF_POPUP) ? reinterpret_cast<HMENU>(newItem) : nullptr;
  i.id = i.popup ? 0 : static_cast<UINT>(newItem);
  i.text = text ? text : "";
  menu->items.push_back(std::move(i));
  return TRUE;
}

void DrawMenuBar(HWND hwnd) { Notify(hwnd, backend::ChangeMenu); }

namespace win {

// Sent, not posted, so the handler has finished updating the items by the time this returns. A
// window without a menu gets nothing.
void EnterMenuBar(HWND window) {
  // wParam would be the bar; menu handles do not fit it, and the program does not look.
  if (Lookup(window) && GetMenu(window)) SendMessage(window, WM_INITMENU, 0, 0);
}

}  // namespace win
