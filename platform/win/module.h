// The executable's own path.
#pragma once
#include <string>

#include "platform/win/types.h"

int GetModuleFileName(HINSTANCE instance, char* buffer, int size);
std::string GetModuleFileNameString(HINSTANCE instance);
