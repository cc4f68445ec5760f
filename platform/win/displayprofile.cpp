/*
 * Fetches the display's color profile from the backend, empty without one.
 */
#include "platform/win/displayprofile.h"

#include "platform/win/internal.h"

std::vector<BYTE> GetDisplayColorProfile() {
  backend::Backend* b = win::BackendOrNull();
  return b ? b->DisplayColorProfile() : std::vector<BYTE>{};
}
