// Drop handles: the list of paths of one drop, under a small number that fits the
// 32-bit wParam of WM_DROPFILES. DragAcceptFiles and AcceptsDroppedFiles live with
// the window records.
#include "platform/win/dropfiles.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/win/internal.h"

namespace {

struct Drops {
  std::map<std::uintptr_t, std::vector<std::string>> lists;
  std::uintptr_t next = 1;
};

Drops& TheDrops() {
  static Drops d;
  return d;
}

const std::vector<std::string>* Find(HDROP drop) {
  auto& lists = TheDrops().lists;
  auto it = lists.find(reinterpret_cast<std::uintptr_t>(drop));
  return it == lists.end() ? nullptr : &it->second;
}

constexpr std::uintptr_t MaxHandle = 0xFFFFFFFFu;

}  // namespace

namespace win {
// Numbering goes on, so a handle kept from before the reset stays bad.
void ResetDrops() { TheDrops().lists.clear(); }
}  // namespace win

HDROP CreateDropHandle(const std::vector<std::string>& paths) {
  Drops& d = TheDrops();
  std::uintptr_t id = d.next;
  while (d.lists.count(id)) id = id % MaxHandle + 1;  // skip handles still in use
  d.next = id % MaxHandle + 1;
  d.lists[id] = paths;
  return reinterpret_cast<HDROP>(id);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
  const std::vector<std::string>* paths = Find(drop);
  if (!paths) return 0;
  if (index == 0xFFFF || index == 0xFFFFFFFFu) return static_cast<UINT>(paths->size());
  if (index >= paths->size()) return 0;
  const std::string& path = (*paths)[index];
  if (!buffer) return static_cast<UINT>(path.size());
  if (size == 0) return 0;
  std::size_t n = std::min<std::size_t>(path.size(), size - 1);
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

std::string DragQueryFileString(HDROP drop, UINT index) {
  const std::vector<std::string>* paths = Find(drop);
  if (!paths || index >= paths->size()) return std::string();
  return (*paths)[index];
}

void DragFinish(HDROP drop) { TheDrops().lists.erase(reinterpret_cast<std::uintptr_t>(drop)); }
