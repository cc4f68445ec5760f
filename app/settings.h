// The settings file paxim.ini in the Windows directory.
#pragma once
#include <cstdint>
#include <string>

// Set when the display has at most 8 bits per pixel (by the first load that finds the
// program's own settings file); the 8-bit option warns about it.
extern std::int16_t LowColorDisplay;

// The identity section, written with the options and compared on loading.
constexpr const char* IdentitySection = "Paxim for Windows";
constexpr const char* OptionsSection = "Options";
constexpr const char* IdentityAuthor = "The Paxim developers";
constexpr const char* IdentityCopyright = "Copyright (C) 2026 The Paxim developers";
constexpr const char* IdentityVersion = "1.5";

// Set by the converter: loading never writes the file (a missing or foreign file
// just gives the defaults).
extern bool SettingsReadOnly;

// Computed anew before every load and save.
std::string SettingsFilePath();
