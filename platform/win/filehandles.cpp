// File handles over POSIX descriptors. Only descriptors opened here count as
// handles, so a stale or foreign handle is refused instead of touching a file that
// some other part of the program owns. Reads and writes loop until the whole count
// is moved; a full disk or a file-size limit gives a short count, never a signal.
#include "platform/win/filehandles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <mutex>
#include <set>

namespace {

std::mutex& HandlesMutex() {
  static std::mutex m;
  return m;
}

std::set<int>& Handles() {
  static std::set<int> h;
  return h;
}

bool IsHandle(HFILE file) {
  std::lock_guard<std::mutex> lock(HandlesMutex());
  return Handles().count(file) != 0;
}

HFILE Register(int fd) {
  if (fd < 0) return HFILE_ERROR;
  std::lock_guard<std::mutex> lock(HandlesMutex());
  Handles().insert(fd);
  return fd;
}

// Bytes read, or -1 when the first read fails.
long long ReadLoop(HFILE file, void* buffer, unsigned long long count) {
  if (!IsHandle(file) || (count > 0 && !buffer)) return -1;
  auto* p = static_cast<char*>(buffer);
  unsigned long long done = 0;
  while (done < count) {
    unsigned long long chunk = count - done;
    if (chunk > 0x40000000ull) chunk = 0x40000000ull;
    ssize_t n = ::read(file, p + done, static_cast<std::size_t>(chunk));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done > 0 ? static_cast<long long>(done) : -1;
    if (n == 0) break;
    done += static_cast<unsigned long long>(n);
  }
  return static_cast<long long>(done);
}

// Bytes written (fewer when the disk is full or the file too large), or -1 when the
// first write fails for another reason.
long long WriteLoop(HFILE file, const void* buffer, unsigned long long count) {
  if (!IsHandle(file) || (count > 0 && !buffer)) return -1;
  IgnoreFileSizeSignal();
  const auto* p = static_cast<const char*>(buffer);
  unsigned long long done = 0;
  while (done < count) {
    unsigned long long chunk = count - done;
    if (chunk > 0x40000000ull) chunk = 0x40000000ull;
    ssize_t n = ::write(file, p + done, static_cast<std::size_t>(chunk));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) break;
    if (n < 0) return done > 0 ? static_cast<long long>(done) : -1;
    if (n == 0) break;
    done += static_cast<unsigned long long>(n);
  }
  return static_cast<long long>(done);
}

}  // namespace

HFILE _lopen(const char* path, int mode) {
  if (!path) return HFILE_ERROR;
  int flags;
  switch (mode & 3) {
    case OF_READ:
      flags = O_RDONLY;
      break;
    case OF_WRITE:
      flags = O_WRONLY;
      break;
    case OF_READWRITE:
      flags = O_RDWR;
      break;
    default:
      return HFILE_ERROR;
  }
  int fd = ::open(path, flags | O_CLOEXEC);
  if (fd < 0) return HFILE_ERROR;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return HFILE_ERROR;
  }
  if (flags != O_RDONLY) IgnoreFileSizeSignal();
  return Register(fd);
}

HFILE _lcreat(const char* path, int attributes) {
  if (!path) return HFILE_ERROR;
  IgnoreFileSizeSignal();
  mode_t perms = (attributes & 1) ? 0444 : 0666;  // attribute 1: read-only
  return Register(::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, perms));
}

UINT _lread(HFILE file, void* buffer, UINT count) {
  long long n = ReadLoop(file, buffer, count);
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

long _hread(HFILE file, void* buffer, long count) {
  if (count < 0) return HFILE_ERROR;
  long long n = ReadLoop(file, buffer, static_cast<unsigned long long>(count));
  return n < 0 ? HFILE_ERROR : static_cast<long>(n);
}

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
  long long n = WriteLoop(file, buffer, count);
  return n < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(n);
}

long _hwrite(HFILE file, const void* buffer, long count) {
  if (count < 0) return HFILE_ERROR;
  long long n = WriteLoop(file, buffer, static_cast<unsigned long long>(count));
  return n < 0 ? HFILE_ERROR : static_cast<long>(n);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  if (!IsHandle(file)) return -1;
  int whence;
  switch (origin) {
    case 0:
      whence = SEEK_SET;
      break;
    case 1:
      whence = SEEK_CUR;
      break;
    case 2:
      whence = SEEK_END;
      break;
    default:
      return -1;
  }
  off_t before = ::lseek(file, 0, SEEK_CUR);
  off_t pos = ::lseek(file, offset, whence);
  if (pos < 0) return -1;
  if (pos > static_cast<off_t>(INT32_MAX)) {
    // The position cannot be reported in 32 bits: stay where the file was.
    if (before >= 0) ::lseek(file, before, SEEK_SET);
    return -1;
  }
  return static_cast<LONG>(pos);
}

HFILE _lclose(HFILE file) {
  {
    std::lock_guard<std::mutex> lock(HandlesMutex());
    if (Handles().erase(file) == 0) return HFILE_ERROR;
  }
  // On Linux the descriptor is released even when close reports an error.
  return ::close(file) == 0 ? 0 : HFILE_ERROR;
}

// Going past RLIMIT_FSIZE would otherwise kill the process with SIGXFSZ; ignored, the
// write fails with EFBIG and the caller sees a short count. A handler someone else
// installed is left in place.
void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
  });
}
