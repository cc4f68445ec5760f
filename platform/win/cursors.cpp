// System cursors and the program's icons.
#include <map>
#include <memory>

#include "platform/win/cursors.h"
#include "platform/win/internal.h"

// Hands out cursor and icon handles that point to cached objects of one shared struct, and tracks
// the current cursor. Loading the same id or name again returns the same handle, and the cache
// keeps ownership, so callers must not delete it.
struct HCURSOR__ {
  int id = 0;  // IDC_ value of a system cursor, 0 for an icon
  const IconResource* icon = nullptr;
};

namespace win {
namespace {

struct CursorState {
  std::map<int, std::unique_ptr<HCURSOR__>> system;
  std::map<std::string, std::unique_ptr<HCURSOR__>> icons;
  HCURSOR current = nullptr;
};

CursorState& State() {
  static CursorState s;
  return s;
}

}  // namespace

// Only the selection is dropped; the cached objects stay, so handles already given out remain
// valid.
void ResetCursors() { State().current = nullptr; }

int CurrentCursorId() { return State().current ? State().current->id : IDC_ARROW; }

const IconResource* IconOf(HICON icon) { return icon ? icon->icon : nullptr; }

}  // namespace win

using namespace win;

HCURSOR LoadCursor(HINSTANCE, int id) {
  if (id != IDC_ARROW && id != IDC_WAIT) return nullptr;
  auto& slot = State().system[id];
  if (!slot) {
    slot = std::make_unique<HCURSOR__>();
    slot->id = id;
  }
  return slot.get();
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = State().current;
  State().current = cursor;
  // The backend hears only of real changes, and a null cursor is reported to it as the arrow.
  if (cursor != old)
    if (backend::Backend* b = BackendOrNull()) b->CursorChanged(cursor ? cursor->id : IDC_ARROW);
  return old;
}

HCURSOR GetCursor() { return State().current; }

int CursorId(HCURSOR cursor) { return cursor ? cursor->id : 0; }

HICON LoadIcon(HINSTANCE, const char* name) {
  const IconResource* r = FindIconResource(name);
  if (!r) return nullptr;
  auto& slot = State().icons[name];
  if (!slot) {
    slot = std::make_unique<HCURSOR__>();
    slot->icon = r;
  }
  return slot.get();
}
