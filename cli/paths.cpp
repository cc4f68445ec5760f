// The output names of a batch.
#include "cli/paths.h"

namespace cli {

std::string ReplaceExtension(const std::string& path, const std::string& extension, const std::string& dir) {
  std::string name = NameOf(path);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot != 0) name.erase(dot);
  name += "." + extension;
  if (!dir.empty()) return (dir.back() == '/' ? dir : dir + "/") + name;
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

}  // namespace cli
