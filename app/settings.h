// The settings file paxim.ini in the Windows directory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"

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

// A value of paxim.ini outside the range the program accepts for it, and the value
// used instead (the option's default).
struct SettingCorrection {
  std::string key;
  int read = 0;
  int used = 0;
};

// The corrections of the last LoadOptions (none when it read no file).
extern std::vector<SettingCorrection> SettingsCorrections;

// What LoadOptions would correct in the settings file as it is now, without a
// window: the converter says so once for a whole batch.
std::vector<SettingCorrection> CheckSettingsFile();

// Whether a settings file is there that another version of the program (or another
// program) wrote: its identity section is missing or differs.
bool SettingsFileForeign();

// The options the settings file holds, read without a window and without writing
// (defaults where there is no file of the program's; "Read8Bit" off, as the display
// is not known yet).
ProgramOptions SettingsFileOptions();
