// Dialog boxes made from templates, and their controls.
#pragma once
#include "platform/win/messages.h"
#include "platform/win/types.h"

// Creates the dialog and its controls from the named template (modeless; a modal loop
// is the caller's). The dialog procedure receives WM_INITDIALOG. Null when the
// template does not exist.
HWND CreateDialogParam(HINSTANCE instance, const char* templateName, HWND parent, WNDPROC dialogProc, void* userData);
// Enter: the default push button (or IDOK); Escape: IDCANCEL; both as WM_COMMAND.
LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogWindow(HWND hwnd);
// Dialog units to pixels with the dialog font's base units.
void MapDialogRect(HWND dialog, RECT* rect);

// Controls are child windows; these mirror the classic messages.
void CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
void SetDlgItemText(HWND dialog, int id, const char* text);
