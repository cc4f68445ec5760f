#include "app/helpfile.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/win/module.h"
#include "platform/win/paths.h"

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string HelpFileFor(const std::string& exePath) {
  const std::string beside = SiblingPath(exePath, HelpFileName);
  // A path without a folder (its name is all of it) has nowhere else to look.
  if (IsRegularFile(beside) || NameOf(exePath) == exePath) return beside;
  // The executable's path has no symbolic links (the kernel resolves them), so
  // ".." can be resolved by the text alone.
  const std::string installed =
      std::filesystem::path(SiblingPath(exePath, std::string("../share/paxim/") + HelpFileName))
          .lexically_normal()
          .string();
  if (IsRegularFile(installed)) return installed;
  return beside;
}

std::string FoundHelpFile() {
  std::string path = HelpFileFor(GetModuleFileNameString(nullptr));
  return IsRegularFile(path) ? path : std::string();
}
