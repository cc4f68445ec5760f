// The clipboard over the backend's CF_DIB store. A block given with SetClipboardData
// is copied out to the backend and kept by the clipboard; a block handed out by
// GetClipboardData is made from the backend's bytes. The clipboard frees both when
// it is emptied, given new data or opened again, so nothing it owns outlives the next
// operation.
#include "platform/win/clipboard.h"

#include <cstring>
#include <vector>

#include "platform/win/globalmem.h"
#include "platform/win/internal.h"

namespace {

struct ClipboardState {
  bool open = false;
  HGLOBAL given = 0;   // the last block passed to SetClipboardData
  HGLOBAL handed = 0;  // the block GetClipboardData handed out while open
};

ClipboardState& State() {
  static ClipboardState s;
  return s;
}

void Release(HGLOBAL& block) {
  if (block) GlobalFree(block);
  block = 0;
}

void ReleaseBlocks() {
  Release(State().given);
  Release(State().handed);
}

}  // namespace

namespace win {
void ResetClipboard() {
  ReleaseBlocks();
  State().open = false;
}
}  // namespace win

BOOL OpenClipboard(HWND /*owner*/) {
  ClipboardState& s = State();
  if (s.open) return FALSE;
  ReleaseBlocks();
  s.open = true;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& s = State();
  if (!s.open) return FALSE;
  s.open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& s = State();
  backend::Backend* b = win::BackendOrNull();
  if (!s.open || !b) return FALSE;
  ReleaseBlocks();
  b->ClipboardClear();
  return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL block) {
  ClipboardState& s = State();
  backend::Backend* b = win::BackendOrNull();
  if (!s.open || !b || format != CF_DIB) return 0;
  DWORD size = GlobalSize(block);
  const void* data = GlobalLock(block);
  if (!data || size == 0) return 0;
  const auto* bytes = static_cast<const BYTE*>(data);
  std::vector<BYTE> dib(bytes, bytes + size);
  GlobalUnlock(block);
  b->ClipboardSetDib(dib);
  // The clipboard now holds this block; what it held before is gone.
  if (s.handed == block) s.handed = 0;
  if (s.given != block) Release(s.given);
  Release(s.handed);
  s.given = block;
  return block;
}

HGLOBAL GetClipboardData(UINT format) {
  ClipboardState& s = State();
  backend::Backend* b = win::BackendOrNull();
  if (!s.open || !b || format != CF_DIB) return 0;
  if (s.handed) return s.handed;
  if (!b->ClipboardHasDib()) return 0;
  std::vector<BYTE> dib = b->ClipboardGetDib();
  if (dib.empty() || dib.size() > 0xFFFFFFFFu) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(dib.size()));
  void* data = GlobalLock(block);
  if (!data) {
    GlobalFree(block);
    return 0;
  }
  std::memcpy(data, dib.data(), dib.size());
  GlobalUnlock(block);
  s.handed = block;
  return block;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  backend::Backend* b = win::BackendOrNull();
  return format == CF_DIB && b && b->ClipboardHasDib() ? TRUE : FALSE;
}
