// The executable's own path, as the kernel reports it.
#include "platform/win/module.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

std::string GetModuleFileNameString(HINSTANCE /*instance*/) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);  // the path may have been cut: try a larger buffer
  }
}

int GetModuleFileName(HINSTANCE instance, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string path = GetModuleFileNameString(instance);
  std::size_t n = std::min(path.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
