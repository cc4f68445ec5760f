// Menus: a model of items and popups, loaded from resources by name.
#pragma once
#include <cstdint>
#include <string>

#include "platform/win/types.h"

HMENU CreateMenu();
HMENU LoadMenu(HINSTANCE instance, const char* name);
BOOL DestroyMenu(HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
// Return the previous state (MF_GRAYED/MF_DISABLED, MF_CHECKED), or -1 when not found.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
int CheckMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);  // 0xFFFFFFFF when not found
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);
std::string GetMenuText(HMENU menu, UINT item, UINT flags);
// With MF_POPUP, newItem is the popup menu handle.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t newItem, const char* text);
BOOL AppendMenu(HMENU menu, UINT flags, std::uintptr_t newItem, const char* text);
void DrawMenuBar(HWND hwnd);
