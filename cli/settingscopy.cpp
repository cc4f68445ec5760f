// A private copy of paxim.ini while the options are loaded.
#include "cli/settingscopy.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/settings.h"

namespace cli {
namespace {

// Where nothing can be created: the program then finds no file and keeps the
// defaults, should no private directory be available.
constexpr const char* NowhereDir = "/dev/null";

bool CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  return static_cast<bool>(out);
}

}  // namespace

SettingsCopy::SettingsCopy() {
  const std::string original = SettingsFilePath();
  if (const char* w = std::getenv("PAXIM_WINDIR")) SavedWindir_ = w;

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/paxim-convert-XXXXXX";
  if (char* dir = ::mkdtemp(pattern.data())) {
    Dir_ = dir;
    CopyFile(original, Dir_ + "/paxim.ini");  // a missing file stays missing
    ::setenv("PAXIM_WINDIR", Dir_.c_str(), 1);
  } else {
    ::setenv("PAXIM_WINDIR", NowhereDir, 1);
  }
}

SettingsCopy::~SettingsCopy() {
  if (SavedWindir_)
    ::setenv("PAXIM_WINDIR", SavedWindir_->c_str(), 1);
  else
    ::unsetenv("PAXIM_WINDIR");
  if (!Dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(Dir_, ec);
  }
}

}  // namespace cli
