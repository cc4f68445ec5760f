// Files dropped on a window (WM_DROPFILES, wParam the HDROP).
#pragma once
#include <string>
#include <vector>

#include "platform/win/types.h"

void DragAcceptFiles(HWND hwnd, BOOL accept);
BOOL AcceptsDroppedFiles(HWND hwnd);
// With index 0xFFFF: the number of files. Otherwise copies the name (cut to the
// buffer) and returns its length; with a null buffer, returns the length needed.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
std::string DragQueryFileString(HDROP drop, UINT index);
void DragFinish(HDROP drop);
// Makes the handle a backend posts with WM_DROPFILES.
HDROP CreateDropHandle(const std::vector<std::string>& paths);
inline WPARAM DropToWParam(HDROP d) { return static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(d)); }
inline HDROP WParamToDrop(WPARAM w) { return reinterpret_cast<HDROP>(static_cast<std::uintptr_t>(w)); }
