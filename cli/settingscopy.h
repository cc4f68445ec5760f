// The converter never writes paxim.ini. The program loads its options in the main
// window's constructor, and a missing or foreign file is rewritten with the defaults
// there. So while the window loads its options, the program is pointed at a private
// copy of the file: the options come from the user's file exactly as the program
// reads it, and any rewriting happens to the copy, which is then removed.
#pragma once
#include <optional>
#include <string>

namespace cli {

class SettingsCopy {
 public:
  SettingsCopy();
  ~SettingsCopy();
  SettingsCopy(const SettingsCopy&) = delete;
  SettingsCopy& operator=(const SettingsCopy&) = delete;

 private:
  std::optional<std::string> SavedWindir_;
  std::string Dir_;
};

}  // namespace cli
