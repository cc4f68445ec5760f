#include "formats/inputfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "formats/codec.h"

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

std::FILE* OpenSource(const ImageSource& source) {
  if (!source.InMemory()) return OpenInputFile(source.Path.c_str());
  // An empty buffer is an empty file; fmemopen refuses a size of 0.
  static const std::uint8_t none = 0;
  std::FILE* f = source.Size ? ::fmemopen(const_cast<std::uint8_t*>(source.Data), source.Size, "rb")
                             : ::fmemopen(const_cast<std::uint8_t*>(&none), 1, "rb");
  if (f && !source.Size) std::fgetc(f);
  return f;
}

std::uint64_t SourceLength(const ImageSource& source, std::FILE* file) {
  if (source.InMemory()) return source.Size;
  struct stat st {};
  if (!file || ::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}
