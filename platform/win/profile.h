// Private profile (INI) files: sections and keys match without regard to case.
#pragma once
#include <string>

#include "platform/win/types.h"

// The leading decimal number of the value, 0 when it has none, the default when the
// key (or the file) is missing.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);
// Copies the value (or the default) into the buffer, cut to size - 1 characters;
// returns the number of characters copied.
int GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                            char* buffer, int size, const char* file);
// Creates the file and section as needed; a null key removes the section, a null
// value removes the key; section, key and value all null only flush the cache.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file);
// $PAXIM_WINDIR when set, else $XDG_CONFIG_HOME/paxim (default ~/.config/paxim).
// Returns its length, 0 on failure; the length needed when the buffer is too small.
UINT GetWindowsDirectory(char* buffer, UINT size);
std::string GetWindowsDirectoryString();
