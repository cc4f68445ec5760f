// The registry of the program's named resources (names match without regard to case).
#include <cctype>
#include <map>

#include "platform/win/resources.h"

namespace {

// Keeps one map per resource type, which the Register functions fill and the Find functions read.
// Both sides pass names through Key, so "MainMenu" and "MAINMENU" meet in one entry and a null
// name counts as the empty one. The menu builders make the nested item values that a menu is
// registered with.
std::string Key(const char* name) {
  std::string k(name ? name : "");
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

// The static sits inside the function, so the map is built on first use and a registration made
// during static initialization already finds it.
template <class T>
std::map<std::string, T>& Registry() {
  static std::map<std::string, T> r;
  return r;
}

template <class T>
const T* Find(const char* name) {
  auto& r = Registry<T>();
  auto it = r.find(Key(name));
  return it == r.end() ? nullptr : &it->second;
}

}  // namespace

MenuTemplateItem MenuCommand(const char* text, UINT id) {
  return MenuTemplateItem{MenuTemplateItem::Kind::Command, text, id, {}};
}

MenuTemplateItem MenuSeparator() { return MenuTemplateItem{MenuTemplateItem::Kind::Separator, "", 0, {}}; }

MenuTemplateItem MenuPopup(const char* text, std::vector<MenuTemplateItem> items) {
  return MenuTemplateItem{MenuTemplateItem::Kind::Popup, text, 0, std::move(items)};
}

using MenuBar = std::vector<MenuTemplateItem>;

// Registering a name again replaces the earlier menu. Pointers handed out before stay valid, as a
// std::map does not move its elements, but then show the new content.
void RegisterMenuResource(const char* name, std::vector<MenuTemplateItem> bar) {
  Registry<MenuBar>()[Key(name)] = std::move(bar);
}

void RegisterDialogResource(const char* name, DialogTemplate dialog) {
  Registry<DialogTemplate>()[Key(name)] = std::move(dialog);
}

void RegisterIconResource(const char* name, IconResource icon) {
  Registry<IconResource>()[Key(name)] = std::move(icon);
}

const std::vector<MenuTemplateItem>* FindMenuResource(const char* name) { return Find<MenuBar>(name); }

const DialogTemplate* FindDialogResource(const char* name) { return Find<DialogTemplate>(name); }

const IconResource* FindIconResource(const char* name) { return Find<IconResource>(name); }
