// Global memory blocks, owned by numbered handles. Handle numbers are never used
// twice, so a handle kept after its block was freed stays bad instead of reaching
// another block.
#include "platform/win/globalmem.h"

#include <cstdlib>
#include <map>

#include "platform/win/internal.h"

namespace {

struct Block {
  void* data = nullptr;
  DWORD size = 0;
  unsigned locks = 0;
};

struct Heap {
  std::map<HGLOBAL, Block> blocks;
  HGLOBAL next = 1;

  ~Heap() { Clear(); }
  void Clear() {
    for (auto& [handle, block] : blocks) std::free(block.data);
    blocks.clear();
  }
};

Heap& TheHeap() {
  static Heap h;
  return h;
}

Block* Find(HGLOBAL handle) {
  auto& blocks = TheHeap().blocks;
  auto it = blocks.find(handle);
  return it == blocks.end() ? nullptr : &it->second;
}

}  // namespace

namespace win {
void ResetGlobalMemory() { TheHeap().Clear(); }
}  // namespace win

HGLOBAL GlobalAlloc(UINT flags, DWORD size) {
  if (size == 0) return 0;
  void* data = (flags & GMEM_ZEROINIT) ? std::calloc(size, 1) : std::malloc(size);
  if (!data) return 0;
  Heap& heap = TheHeap();
  HGLOBAL handle = heap.next++;
  heap.blocks[handle] = Block{data, size, 0};
  return handle;
}

void* GlobalLock(HGLOBAL block) {
  Block* b = Find(block);
  if (!b) return nullptr;
  ++b->locks;
  return b->data;
}

// TRUE while the block stays locked, FALSE once its last lock is gone (or for a bad
// handle).
BOOL GlobalUnlock(HGLOBAL block) {
  Block* b = Find(block);
  if (!b || b->locks == 0) return FALSE;
  --b->locks;
  return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  auto& blocks = TheHeap().blocks;
  auto it = blocks.find(block);
  if (it == blocks.end()) return block;
  std::free(it->second.data);
  blocks.erase(it);
  return 0;
}

DWORD GlobalSize(HGLOBAL block) {
  Block* b = Find(block);
  return b ? b->size : 0;
}

// Memory is not compacted here; the largest block that could be asked for is free.
DWORD GlobalCompact(DWORD /*minFree*/) { return 0xFFFFFFFFu; }
