// The program's resources by name: menus, dialog templates and icons. The program
// registers them once at start; LoadMenu, LoadIcon and the dialog creation find them here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/types.h"

struct MenuTemplateItem {
  enum class Kind { Command, Separator, Popup };
  Kind kind = Kind::Command;
  std::string text;
  UINT id = 0;
  std::vector<MenuTemplateItem> items;  // a popup's items
};
MenuTemplateItem MenuCommand(const char* text, UINT id);
MenuTemplateItem MenuSeparator();
MenuTemplateItem MenuPopup(const char* text, std::vector<MenuTemplateItem> items);

enum class ControlKind {
  Static,
  GroupBox,
  PushButton,
  DefPushButton,
  CheckBox,
  AutoCheckBox,
  RadioButton,
  Edit,
  HScrollBar,
  VScrollBar,
};

struct ControlTemplate {
  ControlKind kind;
  int id;  // -1 for static texts without id
  std::string text;
  int x, y, cx, cy;  // dialog units
  DWORD style = 0;
};

struct DialogTemplate {
  std::string caption;
  int x, y, cx, cy;  // dialog units
  DWORD style;
  std::vector<ControlTemplate> controls;
};

// An icon: width x height pixels, 0xAARRGGBB, top row first.
struct IconResource {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

void RegisterMenuResource(const char* name, std::vector<MenuTemplateItem> bar);
void RegisterDialogResource(const char* name, DialogTemplate dialog);
void RegisterIconResource(const char* name, IconResource icon);
const std::vector<MenuTemplateItem>* FindMenuResource(const char* name);
const DialogTemplate* FindDialogResource(const char* name);
const IconResource* FindIconResource(const char* name);
