#include "app/helpfile.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/win/module.h"

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string HelpFileFor(const std::string& exePath) {
  auto slash = exePath.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : exePath.substr(0, slash + 1);
  const std::string beside = dir + HelpFileName;
  if (IsRegularFile(beside) || dir.empty()) return beside;
  // The executable's path has no symbolic links (the kernel resolves them), so
  // ".." can be resolved by the text alone.
  const std::string installed =
      std::filesystem::path(dir + "../share/paxim/" + HelpFileName).lexically_normal().string();
  if (IsRegularFile(installed)) return installed;
  return beside;
}

std::string FoundHelpFile() {
  std::string path = HelpFileFor(GetModuleFileNameString(nullptr));
  return IsRegularFile(path) ? path : std::string();
}
