// The common file dialogs, run by the backend.
#include <algorithm>
#include <cstring>

#include "platform/win/filedialogs.h"
#include "platform/win/internal.h"
#include "platform/win/paths.h"

namespace {

// Without a backend the result is FALSE, the same as for a cancelled dialog.
BOOL Run(bool save, OPENFILENAME* ofn) {
  backend::Backend* b = win::BackendOrNull();
  if (!ofn || !b) return FALSE;
  return b->FileDialog(save, *ofn) ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return Run(false, ofn); }

BOOL GetSaveFileName(OPENFILENAME* ofn) { return Run(true, ofn); }

std::string GetFileTitleString(const char* path) { return NameOf(path ? path : ""); }

std::vector<std::pair<std::string, std::string>> ParseFilterList(const char* list) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!list) return out;
  const char* p = list;
  while (*p) {
    std::string description = p;
    // The extra 1 steps over the terminating '\0'. "Text\0*.txt\0\0" thus yields one pair, then
    // stops at the empty string.
    p += description.size() + 1;
    // An empty pattern cannot be told from the end of the list, so it ends the reading too.
    if (!*p) break;
    std::string pattern = p;
    p += pattern.size() + 1;
    out.emplace_back(std::move(description), std::move(pattern));
  }
  return out;
}

int GetFileTitle(const char* path, char* buffer, WORD size) {
  std::string t = GetFileTitleString(path);
  // The size counts the terminator: "a.txt" needs 6. A short buffer is left untouched.
  if (!buffer || size < t.size() + 1) return static_cast<int>(t.size() + 1);
  std::memcpy(buffer, t.c_str(), t.size() + 1);
  return 0;
}
