// The options: defaults, loading, saving, and the identity section.
#include "app/settings.h"

#include <algorithm>
#include <climits>

#include "app/imagewindow.h"

std::int16_t LowColorDisplay = 0;
bool SettingsReadOnly = false;
std::vector<SettingCorrection> SettingsCorrections;

namespace {

// The options in the order they are written and read, with the range that the
// option's dialog allows (its scroll bar's); the others take any 16-bit value.
struct OptionEntry {
  const char* key;
  std::int16_t ProgramOptions::*member;
  int min = INT16_MIN;
  int max = INT16_MAX;
};

constexpr OptionEntry OptionTable[] = {
    {"Read8Bit", &ProgramOptions::Read8Bit},
    {"Write14Bmps", &ProgramOptions::Write14Bmps},
    {"AutoResize", &ProgramOptions::AutoResize},
    {"DropMode", &ProgramOptions::DropMode},
    {"ProportVal", &ProgramOptions::ProportVal},
    {"ProportSat", &ProgramOptions::ProportSat},
    {"LockRGBGamma", &ProgramOptions::LockRGBGamma},
    {"Quant2Pass", &ProgramOptions::Quant2Pass},
    {"NColorsQuant", &ProgramOptions::NColorsQuant, 8, 256},
    {"FloydStDithering", &ProgramOptions::FloydStDithering},
    {"GrayScaleLoad", &ProgramOptions::GrayScaleLoad},
    {"JpegQuality", &ProgramOptions::JpegQuality, 20, 95},
    {"SmoothFactor", &ProgramOptions::SmoothFactor, 0, 100},
    {"SamplingFactors", &ProgramOptions::SamplingFactors},
    {"OptimizeEntropy", &ProgramOptions::OptimizeEntropy},
    {"GrayScaleSave", &ProgramOptions::GrayScaleSave},
    {"CycleSlideshow", &ProgramOptions::CycleSlideshow},
    {"AutoSlideshow", &ProgramOptions::AutoSlideshow},
    {"DelaySlideshow", &ProgramOptions::DelaySlideshow, 0, 60},
    {"PngLevel", &ProgramOptions::PngLevel, 0, 9},
    {"ContactColumns", &ProgramOptions::ContactColumns, 1, 16},
    {"AutoOrient", &ProgramOptions::AutoOrient, 0, 1},
};

// The identity entries are read into 51-byte buffers: at most 50 characters count.
std::string ReadIdentity(const ProfileSnapshot& file, const char* key) {
  return file.GetString(IdentitySection, key, "").substr(0, 50);
}

bool IdentityMatches(const ProfileSnapshot& file) {
  return ReadIdentity(file, "Author") == IdentityAuthor && ReadIdentity(file, "Version") == IdentityVersion &&
         ReadIdentity(file, "Copyright") == IdentityCopyright;
}

// Every option the file holds, brought into its range; the keys corrected are listed.
void TakeOptions(const ProfileSnapshot& file, ProgramOptions& options, std::vector<SettingCorrection>& corrected) {
  for (const OptionEntry& o : OptionTable) {
    std::int16_t& value = options.*o.member;
    const int read = file.GetInt(OptionsSection, o.key, value);
    const int used = std::clamp(read, o.min, o.max);
    if (used != read) corrected.push_back(SettingCorrection{o.key, read, used});
    value = static_cast<std::int16_t>(used);
  }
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
  } else {
    // Missing or foreign: replaced by the program's identity and the defaults.
    if (!SettingsReadOnly) SaveOptions();
  }
}

// The whole file in one atomic write, the same entries in the same order as one
// write per key would leave.
void TImageWindow::SaveOptions() {
  const std::string path = SettingsFilePath();
  WritePrivateProfileString(nullptr, nullptr, nullptr, path.c_str());
  std::vector<ProfileSection> sections{
      {IdentitySection, {{"Author", IdentityAuthor}, {"Copyright", IdentityCopyright}, {"Version", IdentityVersion}}},
      {OptionsSection, {}}};
  for (const OptionEntry& o : OptionTable) sections.back().entries.push_back({o.key, std::to_string(this->*o.member)});
  WritePrivateProfileFile(sections, path.c_str());
}

void TImageWindow::CMLoadOptions(RTMessage) { LoadOptions(); }

void TImageWindow::CMSaveOptions(RTMessage) { SaveOptions(); }

void TImageWindow::CMDefaultOptions(RTMessage) { DefaultOptions(); }
