// The common Open and Save dialogs.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/win/types.h"

struct OPENFILENAME {
  DWORD lStructSize = 0;
  HWND hwndOwner = nullptr;
  // Pairs of description and pattern, each ending in '\0', the list in an extra '\0'.
  const char* lpstrFilter = nullptr;
  DWORD nFilterIndex = 0;      // 1-based; written back
  std::string lpstrFile;       // in: initial name or pattern; out: the full path
  std::string lpstrFileTitle;  // out: the chosen file's name
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  DWORD Flags = 0;
};

BOOL GetOpenFileName(OPENFILENAME* ofn);  // FALSE when cancelled
BOOL GetSaveFileName(OPENFILENAME* ofn);
// The name and extension of a path; returns 0, or the size needed when the buffer is short.
int GetFileTitle(const char* path, char* buffer, WORD size);
std::string GetFileTitleString(const char* path);

// The pairs of description and pattern of a filter list, read up to its empty
// string. A description without its pattern (a list of an odd number of strings)
// is dropped.
std::vector<std::pair<std::string, std::string>> ParseFilterList(const char* list);
