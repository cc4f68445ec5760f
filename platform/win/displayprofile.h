// The display's color profile.
#pragma once
#include <vector>

#include "platform/win/types.h"

// The ICC profile of the display as the desktop publishes it (on X, the root
// window's _ICC_PROFILE property); empty when it publishes none, and then the
// display is taken to be sRGB.
std::vector<BYTE> GetDisplayColorProfile();
