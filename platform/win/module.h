// The executable's own path, and a fresh platform for a new run.
#pragma once
#include <string>

#include "platform/win/types.h"

int GetModuleFileName(HINSTANCE instance, char* buffer, int size);
std::string GetModuleFileNameString(HINSTANCE instance);

namespace win {
// Clears every window, menu, timer, message, palette and clipboard record: a fresh
// platform for the next test or the next conversion.
void ResetPlatformState();
}  // namespace win
