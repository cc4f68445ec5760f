// Path helpers.
#include "platform/win/paths.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The path's segments joined by single slashes, "." segments dropped; a trailing
// slash kept (the path still names a folder).
std::string Cleaned(const std::string& full) {
  std::string out;
  std::size_t i = 0;
  while (i < full.size()) {
    std::size_t next = full.find('/', i);
    if (next == std::string::npos) next = full.size();
    const std::string segment = full.substr(i, next - i);
    if (!segment.empty() && segment != ".") out += (out.empty() && full[0] != '/' ? "" : "/") + segment;
    i = next + 1;
  }
  if (out.empty()) return full[0] == '/' ? "/" : ".";
  if (full.back() == '/') out += "/";
  return out;
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  if (path[0] == '/') return Cleaned(path);
  // A working folder too long for the system to name (or to take back in a path)
  // leaves the path relative: it still opens from here.
  char* dir = getcwd(nullptr, 0);
  if (!dir) return Cleaned(path);
  std::string full = dir;
  std::free(dir);
  full = Cleaned(full + "/" + path);
  return full.size() < PATH_MAX ? full : Cleaned(path);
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
