/*
 * Opens sources for the readers as stdio streams and reads the first bytes of a file. The
 * regular-file path opens without blocking and judges the descriptor it got, not the path, so the
 * check applies to the very file that is read. Failures travel in errno, which is why it is saved
 * around cleanup calls.
 */
#include "formats/inputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "formats/codec.h"

namespace {

// A descriptor of the regular file at path, opened without waiting for a FIFO's
// writer; -1 with errno (EISDIR for a folder, EINVAL for anything else not regular).
int OpenRegularFile(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st {};
  int error = 0;
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (S_ISDIR(st.st_mode))
    error = EISDIR;
  else if (!S_ISREG(st.st_mode))
    error = EINVAL;
  else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    error = errno;
  if (error == 0) return fd;
  ::close(fd);
  // Closing may change errno, so the reason is put back after it.
  errno = error;
  return -1;
}

}  // namespace

std::FILE* OpenInputFile(const char* path, bool regularOnly) {
  if (!path) {
    errno = ENOENT;
    return nullptr;
  }
  if (regularOnly) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return nullptr;
    // On success the stream owns the descriptor; on failure it is still ours to close.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
      const int error = errno;
      ::close(fd);
      errno = error;
    }
    return f;
  }
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return nullptr;
  struct stat st {};
  // Opening a folder for reading can succeed in fopen, so the type is checked here.
  if (::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    errno = EISDIR;
    return nullptr;
  }
  return f;
}

std::FILE* OpenSource(const ImageSource& source) {
  if (!source.InMemory()) return OpenInputFile(source.Path.c_str(), source.RegularOnly);
  // An empty buffer is an empty file; fmemopen refuses a size of 0.
  static const std::uint8_t none = 0;
  std::FILE* f = source.Size ? ::fmemopen(const_cast<std::uint8_t*>(source.Data), source.Size, "rb")
                             : ::fmemopen(const_cast<std::uint8_t*>(&none), 1, "rb");
  // Reading the placeholder byte leaves the stream at its end, so the next read finds end of file.
  if (f && !source.Size) std::fgetc(f);
  return f;
}

FileHead ReadFileHead(const std::string& path) {
  FileHead head;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    head.error = errno;
    return head;
  }
  // Folders pass here, so that OpenRegularFile refuses them with EISDIR and the result becomes
  // CannotOpen.
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    head.result = FileHead::NotRegular;
    return head;
  }
  const int fd = OpenRegularFile(path.c_str());
  if (fd < 0) {
    // Replaced by a FIFO or a device since the look: refused the same way.
    head.error = errno;
    head.result = head.error == EINVAL ? FileHead::NotRegular : FileHead::CannotOpen;
    return head;
  }
  // A read may return fewer bytes than asked, so it is repeated until the buffer is full, the file
  // ends or an error comes.
  while (head.size < sizeof head.bytes) {
    const ssize_t n = ::read(fd, head.bytes + head.size, sizeof head.bytes - head.size);
    if (n > 0) {
      head.size += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0) head.error = errno;
      break;
    }
  }
  ::close(fd);
  head.result = FileHead::Read;
  return head;
}

std::uint64_t SourceLength(const ImageSource& source, std::FILE* file) {
  if (source.InMemory()) return source.Size;
  struct stat st {};
  if (!file || ::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}
