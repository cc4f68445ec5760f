#include "formats/inputfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

std::FILE* OpenInputFile(const char* path) {
  if (!path) {
    errno = ENOENT;
    return nullptr;
  }
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return nullptr;
  struct stat st {};
  if (::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    errno = EISDIR;
    return nullptr;
  }
  return f;
}

std::string SystemReason(int error) { return error ? std::strerror(error) : std::string(); }
