// Path helpers.
#include "platform/win/paths.h"

#include <unistd.h>

#include <cstdlib>

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::string full = path;
  if (full[0] != '/') {
    std::string cwd;
    if (char* dir = getcwd(nullptr, 0)) {
      cwd = dir;
      std::free(dir);
    }
    full = cwd + "/" + full;
  }
  std::string out;
  std::size_t i = 0;
  while (i < full.size()) {
    std::size_t next = full.find('/', i);
    if (next == std::string::npos) next = full.size();
    const std::string segment = full.substr(i, next - i);
    if (!segment.empty() && segment != ".") out += "/" + segment;
    i = next + 1;
  }
  if (out.empty()) return "/";
  if (full.back() == '/') out += "/";  // still names a folder
  return out;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtensionOf(const std::string& path) {
  const std::string name = NameOf(path);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return std::string();
  return name.substr(dot + 1);
}

std::string WithoutExtension(const std::string& path) {
  const std::size_t nameStart = path.size() - NameOf(path).size();
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot <= nameStart) return path;
  return path.substr(0, dot);
}

std::string SiblingPath(const std::string& path, const std::string& name) {
  return path.substr(0, path.size() - NameOf(path).size()) + name;
}
