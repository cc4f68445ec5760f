// The common file dialogs, run by the backend.
#include <algorithm>
#include <cstring>

#include "platform/win/filedialogs.h"
#include "platform/win/internal.h"

namespace {

BOOL Run(bool save, OPENFILENAME* ofn) {
  backend::Backend* b = win::BackendOrNull();
  if (!ofn || !b) return FALSE;
  return b->FileDialog(save, *ofn) ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return Run(false, ofn); }

BOOL GetSaveFileName(OPENFILENAME* ofn) { return Run(true, ofn); }

std::string GetFileTitleString(const char* path) {
  std::string p(path ? path : "");
  auto slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

int GetFileTitle(const char* path, char* buffer, WORD size) {
  std::string t = GetFileTitleString(path);
  if (!buffer || size < t.size() + 1) return static_cast<int>(t.size() + 1);
  std::memcpy(buffer, t.c_str(), t.size() + 1);
  return 0;
}
