// The options: defaults, loading, saving, and the identity section.
#include "app/settings.h"

#include <unistd.h>

#include "app/imagewindow.h"

std::int16_t LowColorDisplay = 0;
bool SettingsReadOnly = false;

namespace {

// The options in the order they are written and read.
struct OptionEntry {
  const char* key;
  std::int16_t TImageWindow::*member;
};

constexpr OptionEntry OptionTable[] = {
    {"Read8Bit", &TImageWindow::Read8Bit},
    {"Write14Bmps", &TImageWindow::Write14Bmps},
    {"AutoResize", &TImageWindow::AutoResize},
    {"DropMode", &TImageWindow::DropMode},
    {"ProportVal", &TImageWindow::ProportVal},
    {"ProportSat", &TImageWindow::ProportSat},
    {"LockRGBGamma", &TImageWindow::LockRGBGamma},
    {"Quant2Pass", &TImageWindow::Quant2Pass},
    {"NColorsQuant", &TImageWindow::NColorsQuant},
    {"FloydStDithering", &TImageWindow::FloydStDithering},
    {"GrayScaleLoad", &TImageWindow::GrayScaleLoad},
    {"JpegQuality", &TImageWindow::JpegQuality},
    {"SmoothFactor", &TImageWindow::SmoothFactor},
    {"SamplingFactors", &TImageWindow::SamplingFactors},
    {"OptimizeEntropy", &TImageWindow::OptimizeEntropy},
    {"GrayScaleSave", &TImageWindow::GrayScaleSave},
    {"CycleSlideshow", &TImageWindow::CycleSlideshow},
    {"AutoSlideshow", &TImageWindow::AutoSlideshow},
    {"DelaySlideshow", &TImageWindow::DelaySlideshow},
    {"PngLevel", &TImageWindow::PngLevel},
    {"ContactColumns", &TImageWindow::ContactColumns},
};

std::string ReadIdentity(const char* key, const std::string& path) {
  char buffer[51];
  GetPrivateProfileString(IdentitySection, key, "", buffer, sizeof buffer, path.c_str());
  return buffer;
}

}  // namespace

std::string SettingsFilePath() {
  std::string dir = GetWindowsDirectoryString();
  if (dir.empty()) return "paxim.ini";
  if (dir.back() != '/') dir += '/';
  return dir + "paxim.ini";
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

void TImageWindow::LoadOptions() {
  std::string path = SettingsFilePath();
  std::string author = ReadIdentity("Author", path);
  std::string copyright = ReadIdentity("Copyright", path);
  std::string version = ReadIdentity("Version", path);
  DefaultOptions();
  if (author == IdentityAuthor && version == IdentityVersion && copyright == IdentityCopyright) {
    LowColorDisplay = Read8Bit;
    for (const OptionEntry& o : OptionTable) ReadSetting(o.key, this->*o.member);
  } else {
    // Missing or foreign: replaced by the program's identity and the defaults.
    if (!SettingsReadOnly) SaveOptions();
  }
}

void TImageWindow::SaveOptions() {
  std::string path = SettingsFilePath();
  WritePrivateProfileString(nullptr, nullptr, nullptr, path.c_str());
  unlink(path.c_str());
  WritePrivateProfileString(IdentitySection, "Author", IdentityAuthor, path.c_str());
  WritePrivateProfileString(IdentitySection, "Copyright", IdentityCopyright, path.c_str());
  WritePrivateProfileString(IdentitySection, "Version", IdentityVersion, path.c_str());
  for (const OptionEntry& o : OptionTable) WriteSetting(this->*o.member, o.key);
}

void TImageWindow::CMLoadOptions(RTMessage) { LoadOptions(); }

void TImageWindow::CMSaveOptions(RTMessage) { SaveOptions(); }

void TImageWindow::CMDefaultOptions(RTMessage) { DefaultOptions(); }
