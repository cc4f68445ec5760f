// The installed backend.
#include "platform/backend/backend.h"

namespace backend {
namespace {

std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> b;
  return b;
}

}  // namespace

int Backend::MenuBarHeight(HWND, int) const { return GetMetrics().menuHeight; }

// Needs an earlier Install(), since it dereferences the slot; the reference ends when another
// backend is installed.
Backend& Current() { return *Slot(); }

bool Installed() { return Slot() != nullptr; }

void Install(std::unique_ptr<Backend> b) { Slot() = std::move(b); }

}  // namespace backend
