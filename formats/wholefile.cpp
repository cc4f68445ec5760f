/*
 * Gives decoders one contiguous buffer: a memory source is passed on by pointer, while a file is
 * read into Owned, where Data then points.
 */
#include "formats/wholefile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "formats/inputfile.h"

bool ReadWholeSource(const ImageSource& source, WholeSource& whole, int& error) {
  if (source.InMemory()) {
    whole.Data = source.Data;
    whole.Size = source.Size;
    return true;
  }
  std::FILE* f = OpenSource(source);
  if (!f) {
    error = errno;
    return false;
  }
  struct stat st {};
  // The size only reserves memory; reading goes on until fread returns nothing.
  if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    whole.Owned.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) whole.Owned.insert(whole.Owned.end(), buffer, buffer + n);
  const bool failed = std::ferror(f) != 0;
  // errno is taken before fclose can change it.
  error = failed ? errno : 0;
  std::fclose(f);
  if (failed) return false;
  whole.Data = whole.Owned.data();
  whole.Size = whole.Owned.size();
  return true;
}
