// The output names of a batch.
#include "cli/paths.h"

namespace cli {

std::string ReplaceExtension(const std::string& path, const std::string& extension, const std::string& dir) {
  const std::string name = WithoutExtension(NameOf(path)) + "." + extension;
  if (!dir.empty()) return (dir.back() == '/' ? dir : dir + "/") + name;
  return SiblingPath(path, name);
}

}  // namespace cli
