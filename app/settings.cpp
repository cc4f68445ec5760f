// The options: defaults, loading, saving, and the identity section.
#include "app/settings.h"

#include <climits>
#include <fstream>

#include "app/imagewindow.h"
#include "app/messages.h"
#include "platform/win/safesave.h"

std::int16_t LowColorDisplay = 0;
bool SettingsReadOnly = false;
std::vector<SettingCorrection> SettingsCorrections;

namespace {

// The options in the order they are written and read, with the range of values that
// the code using the option accepts (wider than a dialog's bar may be: a quality of 10
// in the file stays 10); a value outside it gives the option's default. The others
// take any 16-bit value.
struct OptionEntry {
  const char* key;
  std::int16_t ProgramOptions::*member;
  int min = INT16_MIN;
  int max = INT16_MAX;
  // A value above 0 must be at least this (0 keeps its own meaning).
  int leastAboveZero = 1;
  // Stored as the 16 bits of a number up to 65535.
  bool unsigned16 = false;
};

// The value as the file writes it.
std::string OptionText(const OptionEntry& o, std::int16_t value) {
  return o.unsigned16 ? std::to_string(static_cast<std::uint16_t>(value)) : std::to_string(value);
}

constexpr OptionEntry OptionTable[] = {
    {"Read8Bit", &ProgramOptions::Read8Bit},
    {"Write14Bmps", &ProgramOptions::Write14Bmps},
    {"AutoResize", &ProgramOptions::AutoResize},
    {"DropMode", &ProgramOptions::DropMode},
    {"ProportVal", &ProgramOptions::ProportVal},
    {"ProportSat", &ProgramOptions::ProportSat},
    {"LockRGBGamma", &ProgramOptions::LockRGBGamma},
    {"Quant2Pass", &ProgramOptions::Quant2Pass},
    {"NColorsQuant", &ProgramOptions::NColorsQuant, 2, 256},
    {"FloydStDithering", &ProgramOptions::FloydStDithering},
    {"GrayScaleLoad", &ProgramOptions::GrayScaleLoad},
    {"JpegQuality", &ProgramOptions::JpegQuality, 1, 100},
    {"SmoothFactor", &ProgramOptions::SmoothFactor, 0, 100},
    {"SamplingFactors", &ProgramOptions::SamplingFactors},
    {"OptimizeEntropy", &ProgramOptions::OptimizeEntropy},
    {"GrayScaleSave", &ProgramOptions::GrayScaleSave},
    {"CycleSlideshow", &ProgramOptions::CycleSlideshow},
    {"AutoSlideshow", &ProgramOptions::AutoSlideshow},
    {"DelaySlideshow", &ProgramOptions::DelaySlideshow, 0, 32767},
    {"PngLevel", &ProgramOptions::PngLevel, 0, 9},
    {"ContactColumns", &ProgramOptions::ContactColumns, 1, 16},
    {"FitLarge", &ProgramOptions::FitLarge, 0, 1},
    {"AutoOrient", &ProgramOptions::AutoOrient, 0, 1},
    {"ColorManage", &ProgramOptions::ColorManage, 0, 1},
    {"AskSaveChanges", &ProgramOptions::AskSaveChanges, 0, 1},
    {"UndoMemoryMB", &ProgramOptions::UndoMemoryMB, 0, 65535, 16, true},
    {"WebpQuality", &ProgramOptions::WebpQuality, 0, 100},
    {"WebpLossless", &ProgramOptions::WebpLossless, 0, 1},
    {"WebpEffort", &ProgramOptions::WebpEffort, 0, 6},
    {"TiffCompression", &ProgramOptions::TiffCompression, 0, 2},
    {"AvifQuality", &ProgramOptions::AvifQuality, 0, 100},
    {"JxlQuality", &ProgramOptions::JxlQuality, 0, 100},
};

// The identity entries are read into 51-byte buffers: at most 50 characters count.
std::string ReadIdentity(const ProfileSnapshot& file, const char* key) {
  return file.GetString(IdentitySection, key, "").substr(0, 50);
}

bool IdentityMatches(const ProfileSnapshot& file) {
  return ReadIdentity(file, "Author") == IdentityAuthor && ReadIdentity(file, "Version") == IdentityVersion &&
         ReadIdentity(file, "Copyright") == IdentityCopyright;
}

// Every option the file holds; one outside its range keeps its default (the value it
// has on entry), and is listed.
void TakeOptions(const ProfileSnapshot& file, ProgramOptions& options, std::vector<SettingCorrection>& corrected) {
  for (const OptionEntry& o : OptionTable) {
    std::int16_t& value = options.*o.member;
    const int read = file.GetInt(OptionsSection, o.key, value);
    if (read < o.min || read > o.max || (read > 0 && read < o.leastAboveZero)) {
      corrected.push_back(SettingCorrection{o.key, read, value});
      continue;
    }
    value = static_cast<std::int16_t>(read);
  }
}

// Keeps a copy of the settings file as NAME.old (replacing an older copy) before the
// file is written over; false when the copy could not be made.
bool KeepOldSettings(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string content(MaxProfileBytes + 1, '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  if (in.bad() || static_cast<std::size_t>(in.gcount()) > MaxProfileBytes) return false;
  content.resize(static_cast<std::size_t>(in.gcount()));
  return SaveWholeFile(path + ".old", content);
}

}  // namespace

std::string SettingsFilePath() {
  std::string dir = GetWindowsDirectoryString();
  if (dir.empty()) return "paxim.ini";
  if (dir.back() != '/') dir += '/';
  return dir + "paxim.ini";
}

namespace {

ProgramOptions ReadSettingsFile(std::vector<SettingCorrection>& corrected) {
  const std::string path = SettingsFilePath();
  const ProfileSnapshot file(path.c_str());
  ProgramOptions options;
  if (file.State() == ProfileState::Read && IdentityMatches(file)) TakeOptions(file, options, corrected);
  return options;
}

}  // namespace

std::vector<SettingCorrection> CheckSettingsFile() {
  std::vector<SettingCorrection> corrected;
  ReadSettingsFile(corrected);
  return corrected;
}

bool SettingsFileForeign() {
  const std::string path = SettingsFilePath();
  const ProfileSnapshot file(path.c_str());
  return file.State() == ProfileState::Read && !IdentityMatches(file);
}

ProgramOptions SettingsFileOptions() {
  std::vector<SettingCorrection> corrected;
  return ReadSettingsFile(corrected);
}

void TImageWindow::WriteSetting(std::int16_t value, const char* key) {
  std::string text = std::to_string(value);
  WritePrivateProfileString(OptionsSection, key, text.c_str(), SettingsFilePath().c_str());
}

void TImageWindow::ReadSetting(const char* key, std::int16_t& value) {
  value = static_cast<std::int16_t>(GetPrivateProfileInt(OptionsSection, key, value, SettingsFilePath().c_str()));
}

void TImageWindow::DefaultOptions() {
  HDC screen = GetDC(nullptr);
  const std::int16_t read8Bit = GetDeviceCaps(screen, BITSPIXEL) < 9 ? 1 : 0;
  ReleaseDC(nullptr, screen);
  static_cast<ProgramOptions&>(*this) = ProgramOptions{};
  Read8Bit = read8Bit;
}

// The file is read once, and every option taken from that reading. A file that may
// not be read (not a regular file, too large) gives the defaults and is left alone.
void TImageWindow::LoadOptions() {
  const std::string path = SettingsFilePath();
  const ProfileSnapshot file(path.c_str());
  DefaultOptions();
  SettingsCorrections.clear();
  if (file.State() == ProfileState::Unusable) return;
  if (file.State() == ProfileState::Read && IdentityMatches(file)) {
    LowColorDisplay = Read8Bit;
    TakeOptions(file, *this, SettingsCorrections);
  } else if (!SettingsReadOnly) {
    // Missing or foreign: replaced by the program's identity and the defaults. A
    // foreign file is kept beside it first, as paxim.ini.old; one that cannot be
    // kept is not written over.
    if (file.State() == ProfileState::Read && !KeepOldSettings(path)) return;
    SaveOptions();
  }
}

// The whole file in one atomic write, the same entries in the same order as one
// write per key would leave.
bool TImageWindow::SaveOptions(std::string* reason) {
  const std::string path = SettingsFilePath();
  WritePrivateProfileString(nullptr, nullptr, nullptr, path.c_str());
  std::vector<ProfileSection> sections{
      {IdentitySection, {{"Author", IdentityAuthor}, {"Copyright", IdentityCopyright}, {"Version", IdentityVersion}}},
      {OptionsSection, {}}};
  for (const OptionEntry& o : OptionTable) sections.back().entries.push_back({o.key, OptionText(o, this->*o.member)});
  return WritePrivateProfileFile(sections, path.c_str(), reason) != FALSE;
}

void TImageWindow::CMLoadOptions(RTMessage) { LoadOptions(); }

void TImageWindow::CMSaveOptions(RTMessage) {
  std::string reason;
  if (!SaveOptions(&reason)) FileErrorBox(HWindow, "Can't create '%s'", SettingsFilePath(), reason);
}

void TImageWindow::CMDefaultOptions(RTMessage) { DefaultOptions(); }
