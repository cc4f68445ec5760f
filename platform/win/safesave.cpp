// The temporary file is a hidden name beside the file it replaces (".NAME.XXXXXX").
#include "platform/win/safesave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/win/filehandles.h"

namespace {

// Longest part of the target's name kept in the temporary name, so that the
// hidden name stays within the file system's limit.
constexpr std::size_t MaxNamePart = 200;
// Links followed before the target counts as a loop, as the system counts them.
constexpr int MaxLinks = 40;
// Error_ for an existing target that is neither a regular file nor a folder.
constexpr int NotRegular = -1;

TemporaryFileObserver Observer = nullptr;

std::string DirectoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a chain of symbolic links at path ends in, whether it exists or not; false
// (with errno) for a loop or an unreadable link.
bool FollowLinks(const std::string& path, std::string& out) {
  std::string current = path;
  for (int hops = 0; hops <= MaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      out = current;
      return true;
    }
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    std::string next(buffer.data(), static_cast<std::size_t>(n));
    if (next.empty()) {
      errno = ENOENT;
      return false;
    }
    current = next.front() == '/' ? next : DirectoryPart(current) + next;
  }
  errno = ELOOP;
  return false;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Six letters or digits for a temporary file's name.
std::string RandomSuffix() {
  static const char Symbols[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Seeded again in a forked child, so that workers do not share one sequence.
  static pid_t seededFor = 0;
  static std::mt19937_64 generator;
  if (seededFor != ::getpid()) {
    seededFor = ::getpid();
    generator.seed(std::random_device{}() ^ static_cast<std::uint64_t>(seededFor));
  }
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += Symbols[generator() % (sizeof Symbols - 1)];
  return suffix;
}

void Tell(const std::string& path, bool created) {
  if (Observer) Observer(path, created);
}

// The folder's entry for the renamed file reaches the disk too (where the file
// system allows a folder to be flushed).
void FlushDirectory(const std::string& file) {
  std::string dir = DirectoryPart(file);
  if (dir.empty()) dir = ".";
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

SafeSave::SafeSave(std::string target) : Target_(std::move(target)) {}

SafeSave::~SafeSave() { Discard(); }

void SafeSave::Discard() {
  if (Temp_.empty() || Committed_) return;
  ::unlink(Temp_.c_str());
  Tell(Temp_, false);
  Temp_.clear();
}

std::string SafeSave::Reason() const {
  if (Error_ == NotRegular) return "Not a regular file";
  return Error_ ? std::strerror(Error_) : std::string();
}

int SafeSave::CreateTemporary() {
  Discard();
  Committed_ = false;
  Error_ = 0;
  if (Target_.empty()) {
    Error_ = ENOENT;
    return -1;
  }
  if (Target_.back() == '/') {
    Error_ = EISDIR;
    return -1;
  }
  IgnoreFileSizeSignal();

  if (!FollowLinks(Target_, Final_)) {
    Error_ = errno;
    return -1;
  }
  struct stat st {};
  const bool exists = ::stat(Final_.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) {
      Error_ = EISDIR;
      return -1;
    }
    if (!S_ISREG(st.st_mode)) {
      Error_ = NotRegular;
      return -1;
    }
    if (::access(Final_.c_str(), W_OK) != 0) {
      Error_ = errno;
      return -1;
    }
  } else if (errno != ENOENT) {
    Error_ = errno;
    return -1;
  }

  const std::size_t slash = Final_.rfind('/');
  const std::string name = slash == std::string::npos ? Final_ : Final_.substr(slash + 1);
  // The name is told before the file is made, so that an observer that removes a
  // killed process's temporary files knows of every one that may exist.
  const std::string stem = DirectoryPart(Final_) + "." + name.substr(0, MaxNamePart) + ".";
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    Temp_ = stem + RandomSuffix();
    Tell(Temp_, true);
    fd = ::open(Temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) break;
    const int error = errno;
    Tell(Temp_, false);
    Temp_.clear();
    if (error != EEXIST || attempt == 100) {
      Error_ = error;
      return -1;
    }
  }
  // The owner first: changing it may clear the set-id bits that the mode then restores.
  // Only a privileged process may give a file away; a failure is no error.
  if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
    if (::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
      // The group stays the process's own.
    }
  }
  // The mode matters (an earlier file's permissions are kept), so a failure is one.
  if (::fchmod(fd, exists ? (st.st_mode & 07777) : NewFileMode()) != 0) {
    Error_ = errno;
    ::close(fd);
    Discard();
    return -1;
  }
  return fd;
}

int SafeSave::Create() {
  const int fd = CreateTemporary();
  if (fd < 0) return -1;
  ::close(fd);
  const HFILE file = _lopen(Temp_.c_str(), OF_READWRITE);
  if (file < 0) {
    Error_ = errno;
    Discard();
  }
  return file;
}

std::FILE* SafeSave::CreateStream() {
  const int fd = CreateTemporary();
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "wb");
  if (!stream) {
    Error_ = errno;
    ::close(fd);
    Discard();
  }
  return stream;
}

bool SafeSave::Commit() {
  if (Committed_) return true;
  if (Temp_.empty()) return false;
  // The data reaches the disk before the name points at it.
  bool ok = true;
  const int fd = ::open(Temp_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)) {
    Error_ = errno;
    ok = false;
  }
  if (fd >= 0) ::close(fd);
  if (ok && ::rename(Temp_.c_str(), Final_.c_str()) != 0) {
    Error_ = errno;
    ok = false;
  }
  if (!ok) {
    Discard();
    return false;
  }
  Committed_ = true;
  Tell(Temp_, false);
  FlushDirectory(Final_);
  return true;
}

bool SaveWholeFile(const std::string& target, const std::string& content, std::string* reason) {
  SafeSave save(target);
  const int fd = save.CreateTemporary();
  bool ok = fd >= 0;
  int error = 0;
  std::size_t done = 0;
  while (ok && done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (ok)
    ok = save.Commit();
  else if (error)
    save.Error_ = error;
  if (!ok && reason) *reason = save.Reason();
  return ok;
}

void SetTemporaryFileObserver(TemporaryFileObserver observer) { Observer = observer; }
