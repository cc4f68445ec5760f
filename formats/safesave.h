// The writers' atomic save lives in the platform layer, where the settings file
// uses it too.
#pragma once
#include "platform/win/safesave.h"
